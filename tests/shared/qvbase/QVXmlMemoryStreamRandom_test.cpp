// A seeded randomized run: records of typed values written by the XML
// memory stream, their text mutated, and the same reads made on it. The
// reader may raise only the format error -17100, and must neither crash nor
// hang; an unmutated text reads back what was written.
#include "ErrorCodes.h"
#include "QEException.h"
#include "QVXmlMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Attributes stands for an element whose start tag carries two attributes and whose body holds one
// Bool element.
enum class Type { Int, UInt, Double, Bool, Int64, UInt64, Text, Attributes };

struct Item {
    Type type;
    std::string name;
    uint64_t bits;     // the number, or the double's bits
    std::string text;  // the string value; the attribute's text
};

// Count and Counter share a prefix, so a read of one may meet the other, and the reader must tell
// them apart.
const char* const kNames[] = {"a", "Count", "Counter", "n1", "T"};
// Bytes that matter to the reader, and some that do not.
const char kAlphabet[] = "<>/='\"!- \r\n\tax1&;.e+#\xE9\x80";

class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {}
    // Gives 0 to n - 1, and n must not be 0.
    uint32_t Below(uint32_t n) { return uint32_t(random_() % n); }
    // Two 32-bit draws make the 64 bits, the first one in the high half.
    uint64_t Bits() { return uint64_t(random_()) << 32 | random_(); }
    char Byte()
    {
        // One byte in eight is any of the 256 values, and the rest come from kAlphabet.
        // Subtracting 1 leaves out the array's terminating NUL.
        return Below(8) == 0 ? char(Below(256)) : kAlphabet[Below(sizeof kAlphabet - 1)];
    }
    std::string Text(uint32_t maxLength)
    {
        std::string text;
        // The length runs from 0 to maxLength. A NUL is replaced by 'z' because the text is passed
        // on as a C string, where a NUL would end it early.
        for (uint32_t n = Below(maxLength + 1); n > 0; --n) {
            char c = Byte();
            text += c ? c : 'z';
        }
        return text;
    }
    Item MakeItem()
    {
        // Below(8) reaches all eight enumerators of Type.
        Item item{Type(Below(8)), kNames[Below(std::size(kNames))], Bits(), ""};
        if (item.type == Type::Double) {
            double value;
            std::memcpy(&value, &item.bits, sizeof value);
            if (std::fpclassify(value) == FP_SUBNORMAL)  // not read back, by design
                item.bits = 0;
        }
        if (item.type == Type::Text || item.type == Type::Attributes)
            item.text = Text(12);
        return item;
    }

private:
    std::mt19937 random_;
};

double AsDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Write(QVXmlMemoryStream& stream, const Item& item)
{
    const char* name = item.name.c_str();
    switch (item.type) {
    case Type::Int: stream.WriteInt(name, int32_t(item.bits)); break;
    case Type::UInt: stream.WriteUInt(name, uint32_t(item.bits)); break;
    case Type::Double: stream.WriteDouble(name, AsDouble(item.bits)); break;
    case Type::Bool: stream.WriteBool(name, item.bits & 1); break;
    case Type::Int64: stream.WriteInt64(name, int64_t(item.bits)); break;
    case Type::UInt64: stream.WriteUInt64(name, item.bits); break;
    case Type::Text: stream.WriteString(name, DynamicString(item.text.c_str()), true, true); break;
    case Type::Attributes:
        // An owner's element: two attributes in its start tag, one value inside.
        stream.AppendText("<");
        stream.AppendText(name);
        stream.SetAttributeMode(true);
        stream.WriteInt("k", int32_t(item.bits));
        stream.WriteString("s", DynamicString(item.text.c_str()), true, false);
        stream.SetAttributeMode(false);
        stream.AppendText(">\r\n");
        stream.WriteBool("v", item.bits & 2);
        stream.AppendText("</");
        stream.AppendText(name);
        stream.AppendText(">\r\n");
        break;
    }
}

// Reads item back; whether it came back equal.
bool Read(QVXmlMemoryStream& stream, const Item& item)
{
    const char* name = item.name.c_str();
    DynamicString text;
    switch (item.type) {
    case Type::Int: return stream.ReadInt(name) == int32_t(item.bits);
    case Type::UInt: return stream.ReadUInt(name) == uint32_t(item.bits);
    case Type::Double: {
        double value = AsDouble(item.bits);
        double back = stream.ReadDouble(name);
        // A NaN never equals itself, so a NaN that was written is accepted back as any NaN.
        return back == value || (value != value && back != back);
    }
    case Type::Bool: return stream.ReadBool(name) == bool(item.bits & 1);
    case Type::Int64: return stream.ReadInt64(name) == int64_t(item.bits);
    case Type::UInt64: return stream.ReadUInt64(name) == item.bits;
    case Type::Text: {
        // Written with CR LF line ends, read with LF: a CR LF of the value
        // comes back as LF.
        stream.ReadString(name, text);
        DynamicString expected(item.text.c_str());
        expected.ToLfLineEnds();
        return std::strcmp(expected.GetText(), text.GetText()) == 0;
    }
    case Type::Attributes: {
        QVXmlAttributeList attributes;
        stream.ReadElementStart(name, attributes);
        // Every part is read even after a mismatch, so the stream moves past the whole element,
        // and ThrowIfNotEmpty raises if a mutation added attributes.
        bool same = attributes.ReadInt("k") == int32_t(item.bits);
        attributes.ReadString("s", text);
        attributes.ThrowIfNotEmpty();
        // The attribute text is compared without line-end conversion, unlike Type::Text.
        same = same && item.text == text.GetText();
        same = stream.ReadBool("v") == bool(item.bits & 2) && same;
        stream.ReadElementEnd(name);
        return same;
    }
    }
    // Reached only when type holds a value outside the enumeration.
    return false;
}

void Mutate(Generator& generate, std::string& text)
{
    // Makes one to three edits: replace a byte, erase 1 to 3 bytes, insert a byte, cut the text
    // short, or insert a comment opening or an empty-tag end.
    for (uint32_t n = 1 + generate.Below(3); n > 0; --n) {
        // On empty text only the inserts change anything. An erase that runs past the end is
        // clamped by std::string.
        const size_t at = text.empty() ? 0 : generate.Below(uint32_t(text.size()));
        switch (generate.Below(5)) {
        case 0:
            if (!text.empty())
                text[at] = generate.Byte();
            break;
        case 1:
            if (!text.empty())
                text.erase(at, 1 + generate.Below(3));
            break;
        case 2:
            text.insert(at, 1, generate.Byte());
            break;
        case 3:
            text.resize(at);
            break;
        default:
            text.insert(at, generate.Below(2) ? "<!--" : "/>");
            break;
        }
    }
}

}  // namespace

TEST(XmlMemoryStreamRandom, MutatedTextsRaiseOnlyFormatErrors)
{
    // A fixed seed makes every run see the same cases.
    Generator generate(20261216);
    const int kCases = 100000;
    int raised = 0;
    int readThrough = 0;
    for (int c = 0; c < kCases; ++c) {
        std::vector<Item> items;
        for (uint32_t n = 1 + generate.Below(5); n > 0; --n)
            items.push_back(generate.MakeItem());
        QVXmlMemoryStream writer;
        writer.SetIndentationLevel(int32_t(generate.Below(3)));
        for (const Item& item : items)
            Write(writer, item);
        std::string text(writer.GetData(), writer.GetSize());
        // Every tenth case stays unmutated and must read back exactly what was written.
        const bool mutated = c % 10 != 0;
        if (mutated)
            Mutate(generate, text);

        QVXmlMemoryStream reader;
        // The write is skipped for empty text, which Mutate leaves when it cuts at position 0.
        if (!text.empty())
            reader.WriteBytes(text.data(), uint32_t(text.size()));
        reader.SetOffset(0);
        try {
            // Only the first item that came back different is kept for the report.
            int differs = -1;
            for (size_t i = 0; i < items.size(); ++i) {
                if (!Read(reader, items[i]) && differs < 0)
                    differs = int(i);
            }
            ++readThrough;
            if (!mutated && differs >= 0) {
                ADD_FAILURE() << "case " << c << " read item " << differs << " (type "
                              << int(items[size_t(differs)].type) << ") back otherwise from:\n"
                              << text;
            }
        } catch (const QEException& failure) {
            ++raised;
            // Any other error code, or any error at all on an unmutated text, is a failure.
            if (failure.GetErrorCode() != QE_BAD_FILE_FORMAT || !mutated) {
                ADD_FAILURE() << "case " << c << " raised " << failure.GetErrorCode() << " "
                              << failure.GetDescription() << " from:\n"
                              << text;
            }
        }
        // The loop stops at the first failing case, so one report is printed.
        if (HasFailure())
            break;
    }
    // The mutations reach both outcomes.
    EXPECT_GT(raised, kCases / 4);
    // Unmutated cases alone make up exactly a tenth and all of them read through, so this bound
    // needs some mutated texts to read through as well.
    EXPECT_GT(readThrough, kCases / 10);
}
