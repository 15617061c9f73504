/*
 * Builds random XML-like texts from a seed and checks that QVXmlMemoryStream reads never look past
 * the end of the data. Text lets the stream write a few elements, then inserts random pieces,
 * erases bytes or cuts the text. RunCase loads the text into two streams, one holding exactly the
 * text and one truncated to the text's size after more XML was written. It applies the same random
 * reads to both; a difference in result or offset, or an offset past the size, throws
 * BrokenPromise. Format errors become text so they compare like values; other raises go up
 * unchanged.
 */
#include "XmlStreamCases.h"

#include "ErrorCodes.h"
#include "QEException.h"
#include "QVXmlMemoryStream.h"
#include "TrapText.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const int kSteps = 16;

const std::vector<std::string> kNames = {"a", "Count", "Counter", "n1", "T", "", "x y", "\xC3\xA9"};

// Fragments of markup, entities, whitespace and unusual or out-of-range number spellings, joined
// at random into texts.
const std::vector<std::string> kXmlPieces = {
    "<", ">", "</", "/>", "=", "'", "\"", "<!--", "-->", "<a>", "</a>", "<Count>", "</Count>", "<T/>",
    "<a k='1'>", " k='2'", " s=\"x\"", "&amp;", "&lt;", "&gt;", "&apos;", "&quot;", "&#65;", "&",
    "&amp", "\r\n", "\n", "\t", " ", "1", "-1", "0x1F", "1e308", "1e999", "NAN", "INF", "-INF",
    "true", "False", "18446744073709551615", "99999999999999999999", "\xC3\xA9", "\xE9", "\x80",
};

// Elements the stream writes itself, so that reads also get through.
std::string WrittenElements(TrapText& random)
{
    QVXmlMemoryStream writer;
    writer.SetIndentationLevel(random.Below(3));
    for (int i = random.Below(5); i > 0; --i) {
        const char* name = random.Pick(kNames).c_str();
        // Two 32-bit draws give 64 random bits, reused as an int, a double's bit pattern, a bool
        // or a uint64, so written doubles can include NaNs and infinities.
        uint64_t bits = uint64_t(random.Next()) << 32 | random.Next();
        switch (random.Below(6)) {
        case 0:
            writer.WriteInt(name, int32_t(bits));
            break;
        case 1: {
            double value;
            std::memcpy(&value, &bits, sizeof value);
            writer.WriteDouble(name, value);
            break;
        }
        case 2:
            writer.WriteBool(name, bits & 1);
            break;
        case 3:
            writer.WriteUInt64(name, bits);
            break;
        case 4:
            writer.WriteString(name, DynamicString(random.Text(kXmlPieces, 4, 0).c_str()), true, true);
            break;
        // Writes an element by hand with attributes k and s in attribute mode, then a child v, so
        // ReadElementStart has attributes to parse.
        default:
            writer.AppendText("<");
            writer.AppendText(name);
            writer.SetAttributeMode(true);
            writer.WriteInt("k", int32_t(bits));
            writer.WriteString("s", DynamicString(random.Text(kXmlPieces, 3, 0).c_str()), true, false);
            writer.SetAttributeMode(false);
            writer.AppendText(">\r\n");
            writer.WriteBool("v", bits & 2);
            writer.AppendText("</");
            writer.AppendText(name);
            writer.AppendText(">\r\n");
            break;
        }
    }
    // With no data written GetData may be null; the empty literal keeps the std::string
    // construction valid.
    return std::string(writer.GetData() ? writer.GetData() : "", writer.GetSize());
}

// One read on stream; what it gave, or the raise ("raised <code>: <text>").
std::string Read(QVXmlMemoryStream& stream, int op, const std::string& name, bool flag)
{
    DynamicString text;
    const char* n = name.c_str();
    // Only QE_BAD_FILE_FORMAT is turned into text; any other error code is thrown again and ends
    // the case.
    try {
        switch (op) {
        case 0:
            return std::to_string(stream.ReadInt(n));
        case 1:
            return std::to_string(stream.ReadUInt(n));
        case 2: {
            double value = stream.ReadDouble(n);
            // NaN always shows as "nan", whatever its sign bit, so both streams give the same
            // text.
            return std::isnan(value) ? "nan" : std::to_string(value);
        }
        case 3:
            return stream.ReadBool(n) ? "true" : "false";
        case 4:
            return std::to_string(stream.ReadInt64(n));
        case 5:
            return std::to_string(stream.ReadUInt64(n));
        case 6:
            stream.ReadString(n, text);
            return text.GetText();
        case 7: {
            QVXmlAttributeList attributes;
            stream.ReadElementStart(n, attributes);
            std::string result = std::to_string(attributes.GetCount());
            // Each attribute read is caught on its own, so a missing or bad one adds " raised ..."
            // and the others are still tried.
            for (const char* attribute : {"k", "s", "v"}) {
                try {
                    if (attribute[0] == 's') {
                        attributes.ReadString(attribute, text);
                        result += std::string(" ") + text.GetText();
                    } else {
                        result += " " + std::to_string(attributes.ReadInt64(attribute));
                    }
                } catch (const QEException& failure) {
                    if (failure.GetErrorCode() != QE_BAD_FILE_FORMAT)
                        throw;
                    result += std::string(" raised ") + failure.GetDescription();
                }
            }
            // The list is no stream of positions: those operations raise -17500.
            try {
                attributes.SetOffset(1);
                return result + " SetOffset did not raise";
            } catch (const QEException& failure) {
                if (failure.GetErrorCode() != QE_OPERATION_FAILED)
                    throw;
            }
            attributes.ThrowIfNotEmpty();
            return result;
        }
        case 8:
            stream.ReadElementEnd(n);
            return "end";
        case 9:
            return stream.PeekNextElementName(text) ? text.GetText() : "none";
        case 10:
            return stream.IsNextElement(n) ? "next" : "not next";
        case 11:
            stream.SkipWhiteSpaceAndComments();
            return "skipped";
        case 12:
            // An empty name is replaced by "<", so MatchString never gets an empty string.
            return stream.MatchString(name.empty() ? "<" : n, flag) ? "matched" : "not matched";
        case 13:
            // flag picks the stop character and both booleans, so each call is one of two fixed
            // combinations.
            return stream.ReadUntil(text, flag ? '<' : '>', flag, !flag) ? text.GetText() : "none";
        case 14:
            stream.ReadElementValue(n, text, flag);
            return text.GetText();
        default:
            stream.ExpectNoAttributes(n);
            return "no attributes";
        }
    } catch (const QEException& failure) {
        if (failure.GetErrorCode() != QE_BAD_FILE_FORMAT)
            throw;
        return std::string("raised ") + failure.GetDescription();
    }
}

struct Step {
    int op;
    std::string name;
    bool flag;
};

}  // namespace

std::string XmlStreamCases::Text(uint32_t seed)
{
    TrapText random(seed);
    std::string text = WrittenElements(random);
    for (int i = random.Below(4); i > 0; --i) {
        // The position runs from 0 to the size inclusive, so insertions can go at the end; an
        // empty text uses 0.
        size_t at = text.empty() ? 0 : size_t(random.Below(int(text.size()) + 1));
        switch (random.Below(3)) {
        case 0:
            text.insert(at, random.Text(kXmlPieces, 6, 40));
            break;
        case 1:
            text.erase(at, size_t(random.Below(4)));
            break;
        default:
            // Cutting at a random point leaves elements unfinished, so reads meet the end of the
            // data in mid-element.
            text.resize(at);
            break;
        }
    }
    return text;
}

int XmlStreamCases::RunCase(uint32_t seed)
{
    const std::string text = Text(seed);
    // A second generator with a different seed drives the reads, so they do not repeat the choices
    // that built the text.
    TrapText random(seed ^ 0x0badcafeu);
    std::vector<Step> steps;
    // One to kSteps reads, each with an operation from 0 to 15 (15 reaches the default case), a
    // name and a flag.
    for (int i = 1 + random.Below(kSteps); i > 0; --i)
        steps.push_back({random.Below(16), random.Pick(kNames), random.OneIn(2)});

    // The same text, alone in its block and with more XML past its size.
    QVXmlMemoryStream exact;
    QVXmlMemoryStream padded;
    const std::string more = "<a k='1'>7</a><Count>8</Count>\r\n<T>x</T>";
    if (!text.empty())
        exact.WriteBytes(text.data(), uint32_t(text.size()));
    // padded gets the text and more in one write, then is truncated at the text's size, so both
    // streams report the same size.
    padded.WriteBytes((text + more).data(), uint32_t(text.size() + more.size()));
    padded.SetOffset(uint32_t(text.size()));
    padded.TruncateAtCurrentOffset();
    // Reading starts from the beginning of both streams.
    exact.SetOffset(0);
    padded.SetOffset(0);

    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        std::string fromExact = Read(exact, step.op, step.name, step.flag);
        std::string fromPadded = Read(padded, step.op, step.name, step.flag);
        // The offset limit is checked on exact only; the comparison below holds padded to the same
        // offset.
        if (exact.GetOffset() > exact.GetSize())
            throw BrokenPromise("step " + std::to_string(i) + " (op " + std::to_string(step.op)
                                + ") moved the offset past the size");
        // The bytes past the size are the only difference between the streams, so any mismatch
        // means a read looked beyond the size.
        if (fromExact != fromPadded || exact.GetOffset() != padded.GetOffset())
            throw BrokenPromise("step " + std::to_string(i) + " (op " + std::to_string(step.op)
                                + ") reads past the size: \"" + fromExact + "\" against \""
                                + fromPadded + "\"");
    }
    // XmlTextToBool also runs on random pieces; its result is ignored, so only a raise or crash
    // fails the case.
    bool value = false;
    (void)XmlTextToBool(DynamicString(random.Text(kXmlPieces, 3, 0).c_str()), value);
    return 0;
}
