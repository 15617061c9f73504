// Formatting into a String and the numbered placeholders "%1", "%2", ...
#include "qestring.h"

#include "FormatString.h"
#include "QEException.h"

namespace {

// "%<n>" for argument n.
StaticString<64> Placeholder(int argumentNumber)
{
    StaticString<64> placeholder;
    // "%%" writes a literal percent sign, so argument 3 gives "%3".
    placeholder.Format("%%%d", argumentNumber);
    return placeholder;
}

}  // namespace

void String::Format(const char* format, ...)
{
    char* buffer = GetPointerToChar(0);
    int capacity = GetCapacity();
    va_list arguments;
    va_start(arguments, format);
    // Writes straight into the own buffer, bounded by its current capacity; the buffer is not
    // grown.
    FormatStringV(buffer, capacity, format, arguments);
    va_end(arguments);
    // The formatted length is not known here, so the cached length must be recomputed.
    InvalidateLength();
}

void String::ReplaceArgument(int value, int argumentNumber)
{
    StaticString<64> text;
    text.Format("%d", value);
    ReplaceArgument(static_cast<const String&>(text), argumentNumber);
}

void String::ReplaceArgument(const char* text, int argumentNumber)
{
    if (!text)
        text = "";
    StaticString<64> placeholder = Placeholder(argumentNumber);
    // Only the first occurrence is replaced, with no word test, so "%1" also matches the start of
    // "%12".
    if (!ReplaceFirst(placeholder.GetText(), text))
        HandleMissingFormatArgument(placeholder, DynamicString(text));
}

void String::ReplaceArgument(const String& text, int argumentNumber)
{
    StaticString<64> placeholder = Placeholder(argumentNumber);
    if (!ReplaceFirst(placeholder, text))
        HandleMissingFormatArgument(placeholder, text);
}

void String::HandleMissingFormatArgument(const String& placeholder, const String& replacement)
{
    ReportWarning("Could not find argument to replace in string",
                  "String::HandleMissingFormatArgument", __LINE__, "qestring", __DATE__, __TIME__);
    // A missing placeholder raises only a warning; the text then carries a visible marker naming
    // the placeholder and its replacement.
    Append(" COULD NOT FIND ");
    Append(placeholder);
    Append("TO REPLACE WITH ");
    Append(replacement);
    Append(" ");
}
