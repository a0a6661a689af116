/*
 * Compares a CSV header field with a list of lower-case names, after trimming blanks and lowering
 * Latin letters and a leading Russian capital.
 */
#include "header_names.h"

#include <algorithm>
#include <string>

namespace gms {

namespace {

// The Cyrillic capitals (U+0410..U+042F) and their small letters, as UTF-8 of two bytes.
void LowerFirstCyrillic(std::string& text)
{
    // The size check also covers an empty field, whose front() must not be read.
    if (text.size() < 2 || static_cast<unsigned char>(text.front()) != 0xD0) return;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second >= 0x90 && second <= 0x9F) {
        text[1] = static_cast<char>(second + 0x20);
    } else if (second >= 0xA0 && second <= 0xAF) {
        // The small letters from "р" on have another lead byte: "Р" is D0 A0 and "р" is D1 80, so
        // both bytes change.
        text[0] = static_cast<char>(0xD1);
        text[1] = static_cast<char>(second - 0x20);
    }
}

} // namespace

bool IsHeaderName(std::string_view field, std::initializer_list<std::string_view> names)
{
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    std::string lower(field);
    // Bytes of Cyrillic letters lie outside A..Z and pass unchanged.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    LowerFirstCyrillic(lower);
    return std::find(names.begin(), names.end(), lower) != names.end();
}

} // namespace gms
