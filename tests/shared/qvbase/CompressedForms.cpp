/*
 * Builds compressed test inputs with zlib directly: a raw stream, the blob that prefixes it with
 * "PMCZ" and its uncompressed size, the six-bit text of any bytes, and the two INI file forms
 * wrapping a stream or a blob. Tests therefore never depend on the code under test to make their
 * inputs.
 */
#include "CompressedForms.h"

#include <zlib.h>

#include <stdexcept>

std::string ZlibStream(const std::string& bytes)
{
    // compressBound gives the worst-case output size; the string is then trimmed to what compress
    // actually wrote.
    uLongf size = compressBound(uLong(bytes.size()));
    std::string stream(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&stream[0]), &size,
                 reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    stream.resize(size);
    return stream;
}

std::string LittleEndianWord(uint32_t value)
{
    std::string word(4, '\0');
    // Low byte first: 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        word[size_t(i)] = char(value >> (8 * i));
    return word;
}

std::string Blob(uint32_t declared, const std::string& stream)
{
    return "PMCZ" + LittleEndianWord(declared) + stream;
}

std::string BlobOf(const std::string& bytes)
{
    return Blob(uint32_t(bytes.size()), ZlibStream(bytes));
}

std::string SixBitText(const std::string& bytes)
{
    std::string text;
    // Each group of up to three bytes becomes a lead character holding the top two bits of each
    // byte (the first byte's at bits 4-5), then one character per byte for its low six bits, all
    // offset by 0x30. For example, "abc" gives lead 0x30+21 'E', then 'Q', 'R', 'S'.
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = bytes.size() - at < 3 ? bytes.size() - at : 3;
        unsigned top = 0;
        for (size_t i = 0; i < 3; ++i) {
            const unsigned byte = i < count ? static_cast<unsigned char>(bytes[at + i]) : 0;
            top |= (byte >> 6) << (4 - 2 * i);
        }
        text += char(0x30 + top);
        for (size_t i = 0; i < count; ++i)
            text += char(0x30 + (static_cast<unsigned char>(bytes[at + i]) & 0x3F));
    }
    return text;
}

std::string BinaryIniFile(const BinaryIniFields& fields, const std::string& body)
{
    std::string file = "QuorvalisBinary";
    // The 20-byte name field and three words at offsets 20, 24 and 28 make a 32-byte header, so
    // the default data offset adds no padding; a smaller offset never truncates the header.
    file.resize(20, '\0');
    file += LittleEndianWord(fields.dataOffset) + LittleEndianWord(fields.word24) +
            LittleEndianWord(fields.length);
    if (file.size() < fields.dataOffset)
        file.resize(fields.dataOffset, '\0');
    return file + body;
}

std::string BinaryIniFileOf(const std::string& text)
{
    BinaryIniFields fields;
    fields.length = uint32_t(text.size());
    // The binary form holds the bare stream, not a blob, and its length word is the uncompressed
    // size.
    return BinaryIniFile(fields, ZlibStream(text));
}

std::string TextEncodedIniOf(const std::string& text)
{
    return "QuorvalisBinaryText" + SixBitText(BlobOf(text));
}
