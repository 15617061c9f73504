/*
 * Checks the decoding side of the compressor against inputs built directly with zlib. It covers
 * DecodeSixBitText and its size, IsCompressedString's test for the blob magic in six-bit text, and
 * CompressedStringToString on good and damaged inputs with each failure's code and raising
 * function. It also covers the naming of zlib result codes and the reading of blobs and bare
 * streams with Uncompress, UncompressRaw and UncompressSize.
 */
#include "CompressedForms.h"
#include "Compressor.h"
#include "PathScratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Decoded(const std::string& text)
{
    // The output is sized by SixBitDecodedSize from the text's length alone, so the decoded bytes
    // fill it exactly.
    std::string out(SixBitDecodedSize(uint32_t(text.size())), '\0');
    DecodeSixBitText(text.data(), uint32_t(text.size()), reinterpret_cast<uint8_t*>(&out[0]));
    return out;
}

std::string FlipByte(std::string bytes, size_t at)
{
    // XOR with 0x55 always changes the byte, so the stream is damaged at exactly one place.
    bytes[at] = char(bytes[at] ^ 0x55);
    return bytes;
}

const std::string kIniText = "[Config]\r\nUseLocalizedDecimalPoint = True\r\n";

}  // namespace

TEST(SixBitText, DecodesGroupsAndTails)
{
    struct Row {
        const char* text;
        std::string bytes;
    };
    // For "EQRS", the lead 'E' is 0x30+21, giving top bits 01 for all three bytes, and 'Q', 'R',
    // 'S' give the low six bits of 0x61 to 0x63. A lone lead character gives no bytes, and each
    // following character adds one. "PMCZ@" differs from "PMCZ\0" only in the second group's lead,
    // because 0x40 has a top bit set.
    const Row rows[] = {
        {"", ""},
        {"E", ""},
        {"EQ", "a"},
        {"EQR", "ab"},
        {"EQRS", "abc"},
        {"E@=3@J", "PMCZ"},
        {"E@=3@J0", std::string("PMCZ\x00", 5)},
        {"E@=3DJ0", "PMCZ@"},
        {"0000", std::string(3, '\0')},
        {"oooo", "\xFF\xFF\xFF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Decoded(row.text), row.bytes);
    }
    // Characters outside '0'..'o' decode in 8-bit arithmetic, the same way each time.
    EXPECT_EQ(Decoded("/"), "");
    EXPECT_EQ(Decoded("//"), "\xFF");
    const std::string all = [] {
        std::string bytes;
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        return bytes + "xy";
    }();
    // All 256 byte values must survive encoding by SixBitText and decoding back.
    EXPECT_EQ(Decoded(SixBitText(all)), all);
}

TEST(SixBitText, IsCompressedStringDecodesTheMagicWhateverTheDeclaredSize)
{
    struct Row {
        std::string text;
        bool compressed;
    };
    // Sizes of 64 and more change the sixth character: it also carries the
    // top bits of the declared size's first two bytes.
    const Row rows[] = {
        {"", false},
        {"E@=3@", false},
        {"E@=3@J", true},
        {SixBitText(Blob(0, ZlibStream(""))), true},
        {SixBitText(BlobOf(std::string(63, 'x'))), true},
        {SixBitText(BlobOf(std::string(64, 'x'))), true},
        {SixBitText(BlobOf(std::string(100, 'x'))), true},
        {SixBitText(BlobOf(std::string(70000, 'x'))), true},
        {SixBitText("PMCY" + LittleEndianWord(3)), false},
        {"[Section]\r\nkey = value\r\n", false},
    };
    // A declared size of 64 puts 0x40 first in the size word; its top bits add 1<<2 to the second
    // group's lead, turning '@' into 'D'. The magic must be recognized either way, while a
    // 5-character text or a wrong magic is not.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 12));
        EXPECT_EQ(OvCompressor::IsCompressedString(DynamicString(row.text.c_str())), row.compressed);
    }
}

TEST(Compressor, CompressedStringToString)
{
    // Ninety identical bytes, so blobs below can declare fewer (80) or more (100) bytes than the
    // stream really gives.
    const std::string stream90 = ZlibStream(std::string(90, 'q'));
    const std::string text500 = kIniText + std::string(500, 'z');
    struct Row {
        const char* name;
        std::string text;
        int code;              // 0: decodes to expected
        std::string expected;  // or the function that raised
    };
    // Ninety bytes under a declared 100 are refused by CompressedStringToString itself. A declared
    // 80 leaves zlib too little room and is reported through ThrowExceptionIfError, as a damaged
    // stream is.
    const Row rows[] = {
        {"ini text", SixBitText(BlobOf(kIniText)), 0, kIniText},
        {"declared 0, empty stream", SixBitText(Blob(0, ZlibStream(""))), 0, ""},
        {"a megabyte of zeros", SixBitText(BlobOf(std::string(1 << 20, '0'))), 0,
         std::string(1 << 20, '0')},
        {"5 characters", "E@=3@", -17300, "OvCompressor::CompressedStringToString"},
        {"wrong magic", SixBitText("PMCY" + LittleEndianWord(0) + ZlibStream("")), -17300,
         "OvCompressor::CompressedStringToString"},
        {"blob of 4 bytes", "E@=3@J", -17300, "OvCompressor::UncompressSize"},
        {"fewer bytes than declared", SixBitText(Blob(100, stream90)), -17300,
         "OvCompressor::CompressedStringToString"},
        {"more bytes than declared", SixBitText(Blob(80, stream90)), -17500,
         "OvCompressor::ThrowExceptionIfError"},
        {"damaged stream", SixBitText(Blob(uint32_t(text500.size()), FlipByte(ZlibStream(text500), 12))),
         -17500, "OvCompressor::ThrowExceptionIfError"},
        // Declared sizes no stream of that length can give are refused before
        // anything is allocated for them.
        {"declared 0xFFFFFFFF", SixBitText(Blob(0xFFFFFFFF, stream90)), -17300,
         "OvCompressor::CompressedStringToString"},
        {"declared 0x7FFFFFF0", SixBitText(Blob(0x7FFFFFF0, stream90)), -17300,
         "OvCompressor::CompressedStringToString"},
        {"declared beyond 1032 per stream byte", SixBitText(Blob(1033 * 40, ZlibStream(""))),
         -17300, "OvCompressor::CompressedStringToString"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The result starts non-empty, so a success must replace it; the length check shows
        // nothing of "previous" remains. On failure its contents are not checked.
        DynamicString result("previous");
        QEException raised = Raised([&] {
            GetOvCompressor().CompressedStringToString(DynamicString(row.text.c_str()), result);
        });
        EXPECT_EQ(raised.GetErrorCode(), row.code) << raised.GetDescription();
        if (row.code == 0) {
            EXPECT_EQ(result.GetLength(), int32_t(row.expected.size()));
            EXPECT_TRUE(result.GetText() == row.expected);
        } else {
            EXPECT_STREQ(raised.GetFunction(), row.expected.c_str());
            EXPECT_STREQ(raised.GetFile(), "Compressor");
        }
    }
}

TEST(Compressor, AFailedZlibCallNamesItsResult)
{
    EXPECT_EQ(OvCompressor::ThrowExceptionIfError(0), 0);
    // The zlib code, -3 here, is carried into the description text.
    QEException raised = Raised([] { OvCompressor::ThrowExceptionIfError(-3); });
    EXPECT_EQ(raised.GetErrorCode(), -17500);
    EXPECT_STREQ(raised.GetDescription(),
                 "Unable to perform compression or decompression operation (code: -3).");

    // The room too small: zlib's -5.
    const std::string stream = ZlibStream("abcdef");
    // Four bytes of room for six bytes of output.
    uint8_t out[4];
    uint32_t length = sizeof out;
    raised = Raised([&] {
        GetOvCompressor().UncompressRaw(out, &length, reinterpret_cast<const uint8_t*>(stream.data()),
                                        uint32_t(stream.size()));
    });
    EXPECT_EQ(raised.GetErrorCode(), -17500);
    EXPECT_STREQ(raised.GetDescription(),
                 "Unable to perform compression or decompression operation (code: -5).");
}

TEST(Compressor, BlobsAndBareStreams)
{
    const std::string blob = BlobOf("hello, blob");
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(blob.data());
    // UncompressSize reads the declared size from the blob header: 11, the length of "hello,
    // blob".
    EXPECT_EQ(OvCompressor::UncompressSize(bytes, uint32_t(blob.size())), 11u);
    char out[32] = {};
    uint32_t length = sizeof out;
    GetOvCompressor().Uncompress(reinterpret_cast<uint8_t*>(out), &length, bytes, uint32_t(blob.size()));
    EXPECT_EQ(std::string(out, length), "hello, blob");

    length = sizeof out;
    // Skipping 8 bytes, the magic and the size word, leaves the bare zlib stream, which
    // UncompressRaw reads alone.
    GetOvCompressor().UncompressRaw(reinterpret_cast<uint8_t*>(out), &length, bytes + 8,
                                    uint32_t(blob.size() - 8));
    EXPECT_EQ(std::string(out, length), "hello, blob");

    // Both sizes are shorter than the 8-byte header, so both the size reader and Uncompress must
    // refuse them.
    for (uint32_t size : {0u, 7u}) {
        SCOPED_TRACE(size);
        QEException raised = Raised([&] { OvCompressor::UncompressSize(bytes, size); });
        EXPECT_EQ(raised.GetErrorCode(), -17300);
        EXPECT_STREQ(raised.GetFunction(), "OvCompressor::UncompressSize");
        EXPECT_EQ(Raised([&] {
            GetOvCompressor().Uncompress(reinterpret_cast<uint8_t*>(out), &length, bytes, size);
        }).GetErrorCode(), -17300);
    }
    // The same blob with one byte of its magic changed.
    const std::string other = "PMCY" + blob.substr(4);
    EXPECT_EQ(Raised([&] {
        OvCompressor::UncompressSize(reinterpret_cast<const uint8_t*>(other.data()),
                                     uint32_t(other.size()));
    }).GetErrorCode(), -17300);
}
