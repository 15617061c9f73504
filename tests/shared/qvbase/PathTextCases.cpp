/*
 * Seeded property checks of the text-only path operations. MakeCase builds a start path and a list
 * of steps entirely from a TrapText seeded with the seed, so DescribeCase and RunCase rebuild the
 * same case. RunCase first checks the text helpers on the start path, then runs the steps on a
 * Path and again on a DynamicPath, turning each step's outcome into a string. Any broken promise
 * throws a BrokenPromise, and an exception outside the allowed codes leaves the case. When every
 * text stays within 260 bytes, the two result lists must match entry by entry.
 */
#include "PathTextCases.h"

#include "ErrorCodes.h"
#include "PATH.h"
#include "PathText.h"
#include "QEException.h"
#include "TrapText.h"

#include <cstring>
#include <vector>

// Declared here with C linkage and WINAPI so that calls bind to the exported validation function.
extern "C" BOOL WINAPI IsValidPath(const char* path, BOOL allowWildcards);

namespace {

// Bound given to Below when choosing the number of steps in a case.
const int kSteps = 12;
// The most bytes a Path may hold, and also the size up to which the two kinds must agree.
const size_t kPathLimit = 260;

// Pieces joined into path texts: roots, UNC and long-path prefixes, dot components, wildcards,
// characters that are invalid in names, double-byte characters whose second byte equals '\', and
// environment-variable references.
const std::vector<std::string> kPathPieces = {
    "\\", "\\", "\\", "C:", "c:", "C:\\", "\\\\", "\\\\srv\\sh", "\\\\srv", "\\\\?\\", ".", "..",
    ".\\", "..\\", "\\.", "\\..", "name", "a.txt", "lib.gxk", "LONGLI~1.GXK", "*.gxk", "*", "?",
    ":", "/", "\x83\x5C", "\x83\x5C\\", "\x81\x40", " ", "%TEMP%", "%NO_SUCH_VARIABLE%", "x.",
};

// One entry per operation RunStep can run; kOpCount stays last and is the range for picking one.
enum Op {
    kSet, kAssign, kGetDirectoryPart, kSetDirectoryPart, kMakeDirectoryForm, kGetAbbreviatedName,
    kGetFileName, kSetFileName, kGetBaseName, kSetBaseName, kHasExtension, kGetExtension,
    kSetExtension, kAppendComponent, kRemoveLastComponent, kRemoveFileName, kQueries, kIsValid,
    kValidate, kResolveDotComponents, kRemoveTrailingSeparator, kRemoveRepeatedSeparators,
    kGetNumComponents, kStripMatchingTail, kGetLeadingComponents, kGetRelativePathFrom,
    kIsAncestorOf, kIsTrailingPartOf, kGetDepth, kGetLeadingLevels, kGetForwardSlashForm,
    kConvertForLongPathCalls, kExpandEnvironmentVariables, kNormalizeDriveSpec, kPopFileName,
    kGetTopLevel, kSkipComponents, kCompare, kClear, kOpCount
};

// The inputs of one step: text feeds operations that take a path or name, number feeds counts and
// lengths, and flag feeds boolean arguments.
struct Step {
    int op;
    std::string text;
    int number;
    bool flag;
};

struct Case {
    std::string path;
    std::vector<Step> steps;
};

// The number is usually drawn small and offset by one, so negative and zero counts come up often;
// sometimes it is drawn up to 300, past the path limit.
Case MakeCase(uint32_t seed)
{
    TrapText random(seed);
    Case made;
    made.path = random.Text(kPathPieces, 12);
    int steps = 1 + random.Below(kSteps);
    for (int i = 0; i < steps; ++i) {
        Step step;
        step.op = random.Below(kOpCount);
        step.text = random.OneIn(3) ? random.Text(kPathPieces, 12) : random.Text(kPathPieces, 3, 40);
        step.number = random.OneIn(4) ? random.Below(300) : random.Below(8) - 1;
        step.flag = random.OneIn(2);
        made.steps.push_back(step);
    }
    return made;
}

// A raise of one of the codes an operation documents is a result like any
// other; any other raise leaves the case (an unexpected error).
template <typename Operation>
std::string Allowing(int code, Operation operation)
{
    try {
        return operation();
    } catch (const QEException& failure) {
        // Rethrowing keeps the original exception, so the run reports it as an unexpected error.
        if (failure.GetErrorCode() != code)
            throw;
        // The raise becomes part of the result, so both kinds must raise on the same step to
        // agree.
        return "raised " + std::to_string(code);
    }
}

std::string Flag(bool value)
{
    return value ? "true" : "false";
}

// Runs one step on path (of kind Kind) and returns what it gave.
template <typename Kind>
std::string RunStep(Kind& path, const Step& step)
{
    // One scratch string serves each getter in the switch.
    DynamicString text;
    switch (step.op) {
    case kSet:
        path.Set(step.text.c_str());
        return std::string();
    case kAssign:
        path = step.text.c_str();
        return std::string();
    case kGetDirectoryPart:
        path.GetDirectoryPart(text);
        return text.GetText();
    case kSetDirectoryPart:
        path.SetDirectoryPart(step.text.c_str());
        return std::string();
    case kMakeDirectoryForm:
        return Flag(path.MakeDirectoryForm(step.flag));
    case kGetAbbreviatedName:
        // step.number may be negative or larger than any path, so only QE_PROGRAM_ERROR is
        // allowed.
        return Allowing(QE_PROGRAM_ERROR, [&] {
            path.GetAbbreviatedName(step.number, text);
            return std::string(text.GetText());
        });
    case kGetFileName:
        path.GetFileName(text);
        return text.GetText();
    case kSetFileName:
        path.SetFileName(step.text.c_str());
        return std::string();
    case kGetBaseName:
        path.GetBaseName(text);
        return text.GetText();
    case kSetBaseName:
        path.SetBaseName(step.text.c_str());
        return std::string();
    case kHasExtension:
        // Both overloads, the plain one and the one taking an extension, are recorded.
        return Flag(path.HasExtension()) + Flag(path.HasExtension(step.text.c_str()));
    case kGetExtension:
        path.GetExtension(text);
        return text.GetText();
    case kSetExtension:
        path.SetExtension(step.text.c_str());
        return std::string();
    case kAppendComponent:
        path.AppendComponent(step.text.c_str());
        return std::string();
    case kRemoveLastComponent:
        path.RemoveLastComponent();
        return std::string();
    case kRemoveFileName:
        path.RemoveFileName();
        return std::string();
    case kQueries:
        return Flag(path.IsEmpty()) + Flag(path.IsComplete()) + Flag(path.HasDriveSpec())
            + Flag(path.IsUNC()) + Flag(path.EndsWithSeparator());
    case kIsValid: {
        // On an invalid text the error message is appended, so the two kinds must agree on the
        // message too.
        bool valid = path.IsValid(step.flag, &text);
        return Flag(valid) + text.GetText();
    }
    case kValidate:
        return Allowing(QE_INVALID_PATHNAME, [&] {
            path.Validate(step.flag);
            return std::string();
        });
    case kResolveDotComponents:
        return Flag(path.ResolveDotComponents());
    case kRemoveTrailingSeparator:
        path.RemoveTrailingSeparator();
        return std::string();
    case kRemoveRepeatedSeparators:
        path.RemoveRepeatedSeparators();
        return std::string();
    case kGetNumComponents:
        return std::to_string(path.GetNumComponents());
    case kStripMatchingTail:
        return Allowing(QE_PROGRAM_ERROR, [&] {
            Kind head;
            bool matched = path.StripMatchingTail(Kind(step.text.c_str()), head);
            return Flag(matched) + head.GetText();
        });
    case kGetLeadingComponents:
        return Allowing(QE_PROGRAM_ERROR, [&] {
            // The output starts as "untouched", so the result records whether a false return still
            // wrote to it.
            Kind out("untouched");
            bool got = path.GetLeadingComponents(step.number, out);
            return Flag(got) + out.GetText();
        });
    case kGetRelativePathFrom:
        return Allowing(QE_PROGRAM_ERROR, [&] {
            Kind out("untouched");
            bool got = path.GetRelativePathFrom(Kind(step.text.c_str()), out);
            return Flag(got) + out.GetText();
        });
    case kIsAncestorOf:
        return Allowing(QE_PROGRAM_ERROR, [&] {
            return Flag(path.IsAncestorOf(Kind(step.text.c_str()), step.flag));
        });
    case kIsTrailingPartOf:
        return Allowing(QE_PROGRAM_ERROR, [&] {
            return Flag(path.IsTrailingPartOf(Kind(step.text.c_str())));
        });
    case kGetDepth:
        return std::to_string(path.GetDepth());
    case kGetLeadingLevels:
        path.GetLeadingLevels(step.number, text);
        return text.GetText();
    case kGetForwardSlashForm: {
        const char* form = path.GetForwardSlashForm();
        // The form comes back as a plain char pointer, so its length is checked against the limit
        // directly.
        if (std::strlen(form) > kPathLimit)
            throw BrokenPromise("a forward-slash form past 260 bytes");
        return form;
    }
    case kConvertForLongPathCalls: {
        // Only the length of the wide form is recorded.
        BstrText wide = PathBase::ConvertForLongPathCalls(path.GetPathString());
        if (!wide.GetBSTR())
            throw BrokenPromise("no long-path form");
        return std::to_string(wide.Length());
    }
    case kExpandEnvironmentVariables:
        path.ExpandEnvironmentVariables(false);
        return std::string();
    case kNormalizeDriveSpec:
        path.NormalizeDriveSpec();
        return std::string();
    case kPopFileName: {
        Kind name;
        path.PopFileName(name);
        return name.GetText();
    }
    case kGetTopLevel:
        return Allowing(QE_PROGRAM_ERROR, [&] { return std::to_string(path.GetTopLevel()); });
    case kSkipComponents: {
        // start is kept within 0..count characters by taking it modulo count+1, and the component
        // count, step.number % 5, can be negative. length starts at -1, so a call that leaves it
        // untouched fails the check too. The span must end inside the text.
        int count = path_text::PathChars(path.GetText()).Count();
        int start = step.number < 0 ? 0 : step.number % (count + 1);
        int length = -1;
        bool skipped = path.SkipComponents(start, step.number % 5, length);
        if (length < 0 || start + length > count)
            throw BrokenPromise("SkipComponents moves outside the text");
        return Flag(skipped) + std::to_string(length);
    }
    case kCompare: {
        // Compares with ==, != and < against the same kind, and with == against the raw text.
        Kind other(step.text.c_str());
        return Flag(path == other) + Flag(path != other) + Flag(path < other)
            + Flag(path == step.text.c_str());
    }
    case kClear:
        path.Clear();
        return std::string();
    default:
        return std::string();
    }
}

// The steps on a path of kind Kind; longest is the most bytes it ever held.
template <typename Kind>
std::vector<std::string> RunSteps(const Case& made, bool checkLimit, size_t& longest)
{
    Kind path(made.path.c_str());
    longest = std::strlen(path.GetText());
    std::vector<std::string> results;
    for (const Step& step : made.steps) {
        results.push_back(RunStep(path, step));
        size_t length = std::strlen(path.GetText());
        if (checkLimit && length > kPathLimit)
            throw BrokenPromise("a Path of " + std::to_string(length) + " bytes");
        if (length > longest)
            longest = length;
    }
    return results;
}

// Bytes(i) is the byte offset of character i, so Bytes(Count()) must equal the text size and each
// character must take one or two bytes. The part positions below are character indexes and must
// fall within the text.
void CheckTextHelpers(const std::string& text)
{
    path_text::PathChars chars(text.c_str());
    if (chars.Bytes(chars.Count()) != static_cast<int>(text.size()))
        throw BrokenPromise("the characters do not cover the text");
    for (int i = 0; i < chars.Count(); ++i) {
        int step = chars.Bytes(i + 1) - chars.Bytes(i);
        if (step != 1 && step != 2)
            throw BrokenPromise("a character of " + std::to_string(step) + " bytes");
    }
    if (chars.FileNameStart() > chars.Count() || chars.ExtensionDot() >= chars.Count()
        || chars.WithoutTrailingSeparator() > chars.Count())
        throw BrokenPromise("a part outside the text");

    DynamicString string(text.c_str());
    int start = -1;
    int length = -1;
    // Each finder returns a start and length; they are checked only when the finder reports that
    // the part was found.
    for (bool (*find)(const String&, int&, int&) : {FindFileNamePart, FindExtensionPart, FindBaseNamePart}) {
        if (find(string, start, length) && (start < 0 || length < 0 || start + length > chars.Count()))
            throw BrokenPromise("a part outside the text");
    }
    (void)EndsWithSeparator(string);
    (void)IsUNC(string);
    (void)HasOnlyValidPathChars(string, true);
    (void)IsValidComponentName(string);
    // This call and the casts to void above are made only to show that each helper runs on any
    // text; their results are not checked.
    RemoveTrailingSeparator(string);
    (void)IsValidPath(text.c_str(), TRUE);
}

}  // namespace

// Rebuilds the case from the seed and lists its steps, so a failing seed can be read back.
std::string PathTextCases::DescribeCase(uint32_t seed) const
{
    Case made = MakeCase(seed);
    std::string text = made.path;
    for (const Step& step : made.steps)
        text += " | op " + std::to_string(step.op) + " " + std::to_string(step.number) + " " + step.text;
    return text;
}

// Helpers are checked first, then both kinds run every step; only after that are their results
// compared.
int PathTextCases::RunCase(uint32_t seed)
{
    const Case made = MakeCase(seed);
    CheckTextHelpers(made.path);
    size_t staticLongest = 0;
    size_t dynamicLongest = 0;
    std::vector<std::string> staticResults = RunSteps<Path>(made, true, staticLongest);
    std::vector<std::string> dynamicResults = RunSteps<DynamicPath>(made, false, dynamicLongest);

    // Within 260 bytes the two kinds differ only in where the text lives.
    bool short_ = made.path.size() <= kPathLimit && dynamicLongest <= kPathLimit;
    for (const Step& step : made.steps)
        short_ = short_ && step.text.size() <= kPathLimit;
    // A case that exceeds 260 bytes anywhere has already been checked against its promises; its
    // results are not compared.
    if (!short_)
        return 0;
    for (size_t i = 0; i < made.steps.size(); ++i) {
        if (staticResults[i] != dynamicResults[i])
            throw BrokenPromise("step " + std::to_string(i) + " (op " + std::to_string(made.steps[i].op)
                                + "): Path gives \"" + staticResults[i] + "\", DynamicPath \""
                                + dynamicResults[i] + "\"");
    }
    return 0;
}
