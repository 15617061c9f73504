// Test fixtures of the compressed stored forms, made with zlib itself: zlib
// streams, compressed blobs ("PMCZ", the declared size, the stream), their
// six-bit text, and the binary and text-encoded INI files.
#pragma once

#include <cstdint>
#include <string>

// zlib's compress of bytes.
std::string ZlibStream(const std::string& bytes);
// "PMCZ", declared (little-endian), then the stream.
std::string Blob(uint32_t declared, const std::string& stream);
// The blob of bytes with their own size.
std::string BlobOf(const std::string& bytes);
// The six-bit text of bytes (the inverse of DecodeSixBitText).
std::string SixBitText(const std::string& bytes);
std::string LittleEndianWord(uint32_t value);

// The binary form: "QuorvalisBinary" in a 20-byte field, the data offset,
// word 24, the length, padding up to the data offset, then the body.
struct BinaryIniFields {
    uint32_t dataOffset = 32;
    uint32_t word24 = 0;
    uint32_t length = 0;
};
std::string BinaryIniFile(const BinaryIniFields& fields, const std::string& body);
// The binary form of text, its fields right.
std::string BinaryIniFileOf(const std::string& text);
// "QuorvalisBinaryText" and the six-bit text of text's blob.
std::string TextEncodedIniOf(const std::string& text);
