// IniObj: an INI document read from a file in any of its three stored forms,
// or from a text in memory, over the INI text parser (IniText.h), with
// boolean look-ups. The forms are told apart by their first bytes:
//   plain text     anything else, or a file shorter than 20 bytes
//   binary         "QuorvalisBinary" in a 20-byte field; at 20 the data offset,
//                  at 24 a word that must be 0, at 28 the text's length; a
//                  bare zlib stream from the data offset to the end of the file
//   text-encoded   "QuorvalisBinaryText" and the six-bit text of a compressed
//                  blob of the INI text (Compressor.h); a text in memory may
//                  carry the same form
//
//   IniObj ini(Path("C:\\Cfg\\StartupCfg.ini"));
//   bool localized = false;
//   ini.Get("%StartupCfg", "UseLocalizedDecimalPoint", localized);  // "True"/"False", any case
//
// Failure contract (QEException): ReadFile raises
//   -17204  an invalid path: "Error reading from file '<path>'.\n<reason>";
//   what reading the stored form raised, its code kept, its description
//           followed by "\nError reading from file '<path>'.": -17201 the file
//           can't be opened (a missing file too), -17200 it can't be read or
//           its length known, -17100 a malformed binary header, a length no
//           stream of its size can give, or fewer bytes than the length,
//           -17300/-17500/-17004/-17005 of the compressed data, -17000;
//   -17208  "Could not find file '<path>'." when the file was gone by the
//           time its text failed to read;
//   the framework code of the parser's toolbox code (API error code: the
//           toolbox code) with its text and "\nError reading from file '<path>'.".
// ReadString raises the compressed data's failures and the parser's codes
// (with their texts). After a failed read the document keeps what was parsed
// before the failure. Create raises -17000.
#pragma once

#include "IniText.h"
#include "PATH.h"
#include "qestring.h"

#include <cstdint>

class IniObj;

// Non-zero keeps the section.
using IniObjSectionFilter = int32_t (*)(IniObj* object, void* data, const char* sectionName);

class IniObj {
public:
    IniObj();  // an empty document
    explicit IniObj(const PathBase& path);
    ~IniObj();
    IniObj(const IniObj&) = delete;
    IniObj& operator=(const IniObj&) = delete;

    // A new empty document in place of the current one; the filter is removed.
    void Create();
    // Reads the file in whichever form it is stored; its sections are added.
    void ReadFile(const PathBase& path);
    // Reads the file when it is in the binary or text-encoded form; false
    // (nothing read) when it is in neither.
    bool ReadAsBinary(const PathBase& path);
    // Parses an INI text (or its text-encoded form) held in memory.
    void ReadString(const String& text);

    // True when a value was read. An absent or blank item: false, valid true,
    // value untouched; neither "True" nor "False": false, valid false.
    bool Get(const char* section, const char* key, bool& value, bool& valid);
    bool Get(const char* section, const char* key, bool& value);

    // Sections the filter refuses are left out of later reads; null removes it.
    void SetSectionFilter(IniObjSectionFilter filter);
    void ClearSectionFilter();
    // The parser's section filter over an object's own (data: the IniObj).
    static int32_t CallSectionFilter(IniTextContext* context, void* data, const char* sectionName);
    // A filter that keeps, while filterByName is on, only the sections named
    // as GetFilterSectionName (ignoring ASCII case).
    static int32_t MatchSectionName(IniObj* object, void* data, const char* sectionName);
    DynamicString& GetFilterSectionName() { return filterSectionName_; }
    void ClearFilterSectionName() { filterSectionName_.Clear(); }
    bool IsFilterByName() const { return filterByName_; }
    void SetFilterByName(bool on) { filterByName_ = on; }

    void MarkAsBinary() { wasBinary_ = true; }
    // Whether any read came from a compressed form.
    bool WasBinary() const { return wasBinary_; }
    IniTextContext* GetContext() const { return context_; }

private:
    IniTextContext* context_ = nullptr;
    IniObjSectionFilter sectionFilter_ = nullptr;
    void* sectionFilterData_ = nullptr;
    DynamicString filterSectionName_;
    bool filterByName_ = false;
    bool wasBinary_ = false;
};

// Line sinks of a writer (IniTextLineSink): the line and "\n" (lineFeedOnly)
// or "\r\n" appended to out; -5261 when out can't grow.
struct IniObjStringSinkData {
    String* out;
    bool lineFeedOnly;
};
int32_t IniObjStringSink(void* data, const char* line);
// Counts lines and their bytes (without line ends).
struct IniObjMeasureSinkData {
    int32_t lines;
    int32_t bytes;
};
int32_t IniObjMeasureSink(void* data, const char* line);

// The parser's line source over a LineStream (data); no line numbers, so
// records read through it carry line 0. A failure of the stream gives its
// toolbox code.
int32_t IniObjLineStreamSource(void* lineStream, char* line, int32_t maxLength,
                               int32_t* endOfInput, int32_t* lineNumber);
