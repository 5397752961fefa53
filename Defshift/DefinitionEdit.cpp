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
    const std::size_t digits_start = i;
    // Magnitudes above 2^31 are out of range whichever the sign; stop growing
    // there so that any number of digits is safe.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
    std::uint64_t magnitude = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        if (magnitude <= kLimit) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(s[i] - '0');
        }
    }
    if (i == digits_start) return result;
    if (i < s.size() && !IsBlank(s[i]) && !StartsComment(s, i)) return result;
    result.present = true;
    result.end = i;
    result.fits = negative ? magnitude <= kLimit : magnitude < kLimit;
    if (result.fits) {
        const std::int64_t signed_value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        result.value = static_cast<std::int32_t>(signed_value);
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

std::int32_t ApplyOperation(std::int32_t operation, std::int32_t old_value, std::int32_t amount) {
    const auto old_bits = static_cast<std::uint32_t>(old_value);
    const auto amount_bits = static_cast<std::uint32_t>(amount);
    switch (operation) {
    case kOperationAdd:
        return static_cast<std::int32_t>(old_bits + amount_bits);
    case kOperationSubtract:
        return static_cast<std::int32_t>(old_bits - amount_bits);
    case kOperationSet:
        return amount;
    default:
        return old_value;
    }
}

PlanResult PlanEdit(const Definition& definition, std::string_view name, std::int32_t operation,
                    std::int32_t amount, Edit* edit, std::string* reason) {
    const std::string_view line = definition.content;
    const std::string shown_name = Printable(name);
    if (ContinuesOnNextLine(line)) {
        *reason = "definition of " + shown_name + " continues on the next line";
        return PlanResult::kBadValue;
    }
    std::size_t value_start = kDirective.size() + name.size();
    while (value_start < line.size() && IsBlank(line[value_start]))
        ++value_start;

    const DecimalValue old_value = ReadDecimal(line, value_start);
    const std::size_t value_end =
        old_value.present ? old_value.end : EndOfExpression(line, value_start);
    if (operation != kOperationSet) {
        const std::string_view text = line.substr(value_start, value_end - value_start);
        if (text.empty()) {
            *reason = shown_name + " has no value";
            return PlanResult::kBadValue;
        }
        if (!old_value.present) {
            *reason =
                "value of " + shown_name + " is not a decimal integer: \"" + Printable(text) + "\"";
            return PlanResult::kBadValue;
        }
        if (!old_value.fits) {
            *reason =
                "value of " + shown_name + " does not fit in 32 bits: \"" + Printable(text) + "\"";
            return PlanResult::kBadValue;
        }
    }
    const std::int32_t new_value = ApplyOperation(operation, old_value.value, amount);

    edit->offset = definition.line_start;
    edit->old_length = value_end;
    edit->text.assign(kDirective);
    edit->text.append(name);
    edit->text += '\t';
    edit->text += std::to_string(new_value);
    return PlanResult::kReady;
}

}  // namespace defshift
