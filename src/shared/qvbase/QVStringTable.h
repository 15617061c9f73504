// QVStringTable: the distinct strings a memory stream writes as indexes.
// Indexes run 0, 1, 2, ... in the order the strings were first added; -1
// stands for the empty string, which is never stored. A string is found by
// its hash, one of 10009 buckets, each an ordered map created on first use.
//
//   QVStringTable table;
//   table.GetIndexForString(BufferString("abc"));   // 0
//   table.GetIndexForString(BufferString("xyz"));   // 1
//   table.GetIndexForString(BufferString("abc"));   // 0
//   table.GetIndexForString(BufferString(""));      // -1
//
// Failure contract: GetStringForIndex raises -17100 for an index at or past
// the number of strings; a table that cannot grow raises -17000 (nothing is
// added then). The table is for one thread at a time.
#pragma once

#include "qestring.h"

#include <map>
#include <memory>
#include <vector>

class QVStringTable {
public:
    static constexpr int kBucketCount = 10009;

    QVStringTable();
    ~QVStringTable();
    QVStringTable(const QVStringTable&) = delete;
    QVStringTable& operator=(const QVStringTable&) = delete;

    int32_t GetIndexForString(const String& text);
    // The stored string, or the library's empty string for a negative index.
    const String& GetStringForIndex(int32_t index) const;
    int32_t GetCount() const { return int32_t(strings_.size()); }

    // Bucket of a text that is not empty, from its first bytes read as
    // little-endian words and its count n of whole characters in the run
    // time's code page (a lead byte before the NUL is none): n >= 8 (word 1 +
    // word 2) mod 2^32; n 4 to 7 word 1; n <= 3 the first byte as a signed
    // number widened to 32 bits. Then modulo 10009.
    //   Hash("abc\x83") == 97 in code page 932 (n = 3), 6439 in 1252 (n = 4)
    static int Hash(const String& text);

private:
    // Exact bytes; texts are looked up without making a string.
    struct ByteOrder {
        using is_transparent = void;
        bool operator()(const DynamicString& a, const DynamicString& b) const;
        bool operator()(const DynamicString& a, const char* b) const;
        bool operator()(const char* a, const DynamicString& b) const;
    };
    using Bucket = std::map<DynamicString, int32_t, ByteOrder>;

    std::vector<DynamicString> strings_;
    std::vector<std::unique_ptr<Bucket>> buckets_;
};
