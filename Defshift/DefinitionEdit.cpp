#include "DefinitionEdit.h"

#include <algorithm>

namespace defshift {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsComment(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && s[i] == '/' && (s[i + 1] == '*' || s[i + 1] == '/');
}

// A decimal value at the start of the value field.
struct DecimalValue {
    bool present = false;  // sign and digits, then nothing else of the value
    bool fits = false;     // within the signed 32-bit range
    std::int32_t value = 0;
    std::size_t end = 0;  // offset just past the last digit
};

DecimalValue ReadDecimal(std::string_view s, std::size_t start) {
    DecimalValue result;
    std::size_t i = start;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    // Magnitudes above 2^31 are out of range whichever the sign; stop growing
    // there so that any number of digits is safe.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
    std::uint64_t magnitude = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        if (magnitude <= kLimit) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(s[i] - '0');
        }
    }
    if (i == digitsStart) return result;
    if (i < s.size() && !IsBlank(s[i]) && !StartsComment(s, i)) return result;
    result.present = true;
    result.end = i;
    result.fits = negative ? magnitude <= kLimit : magnitude < kLimit;
    if (result.fits) {
        const std::int64_t signedValue =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        result.value = static_cast<std::int32_t>(signedValue);
    }
    return result;
}

// Where a value that is no decimal integer ends: before a comment that is not
// inside a string or character literal, with trailing white space left to the
// rest of the line.
std::size_t EndOfExpression(std::string_view s, std::size_t start) {
    std::size_t i = start;
    while (i < s.size() && !StartsComment(s, i)) {
        const char c = s[i++];
        if (c != '"' && c != '\'') continue;
        while (i < s.size() && s[i] != c)
            i += s[i] == '\\' ? std::size_t{2} : std::size_t{1};
        if (i < s.size()) ++i;  // the closing quote
    }
    std::size_t end = std::min(i, s.size());
    while (end > start && IsBlank(s[end - 1]))
        --end;
    return end;
}

bool ContinuesOnNextLine(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    return end > 0 && s[end - 1] == '\\';
}

// A header's bytes made safe to show on a terminal: control bytes and bytes
// above 0x7E become '?', and long texts are cut.
std::string Printable(std::string_view s) {
    constexpr std::size_t kMaxShown = 40;
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < kMaxShown; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (s.size() > kMaxShown) out += "...";
    return out;
}

}  // namespace

std::int32_t ApplyOperation(std::int32_t operation, std::int32_t oldValue, std::int32_t amount) {
    const auto oldBits = static_cast<std::uint32_t>(oldValue);
    const auto amountBits = static_cast<std::uint32_t>(amount);
    switch (operation) {
    case kOperationAdd:
        return static_cast<std::int32_t>(oldBits + amountBits);
    case kOperationSubtract:
        return static_cast<std::int32_t>(oldBits - amountBits);
    case kOperationSet:
        return amount;
    default:
        return oldValue;
    }
}

PlannedEdit PlanEdit(const Definition& definition, std::string_view name, std::int32_t operation,
                     std::int32_t amount) {
    PlannedEdit plan;
    const std::string_view line = definition.content;
    const std::string shownName = Printable(name);
    if (ContinuesOnNextLine(line)) {
        plan.reason = "definition of " + shownName + " continues on the next line";
        return plan;
    }
    std::size_t valueStart = kDirective.size() + name.size();
    while (valueStart < line.size() && IsBlank(line[valueStart]))
        ++valueStart;

    const DecimalValue oldValue = ReadDecimal(line, valueStart);
    const std::size_t valueEnd =
        oldValue.present ? oldValue.end : EndOfExpression(line, valueStart);
    if (operation != kOperationSet) {
        const std::string_view text = line.substr(valueStart, valueEnd - valueStart);
        if (text.empty()) {
            plan.reason = shownName + " has no value";
            return plan;
        }
        if (!oldValue.present) {
            plan.reason =
                "value of " + shownName + " is not a decimal integer: \"" + Printable(text) + "\"";
            return plan;
        }
        if (!oldValue.fits) {
            plan.reason =
                "value of " + shownName + " does not fit in 32 bits: \"" + Printable(text) + "\"";
            return plan;
        }
    }
    const std::int32_t newValue = ApplyOperation(operation, oldValue.value, amount);

    plan.ready = true;
    plan.edit.offset = definition.lineStart;
    plan.edit.oldLength = valueEnd;
    plan.edit.text.assign(kDirective);
    plan.edit.text.append(name);
    plan.edit.text += '\t';
    plan.edit.text += std::to_string(newValue);
    return plan;
}

}  // namespace defshift
