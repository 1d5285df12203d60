// SPDX-License-Identifier: MIT
// The order in which keyboard focus walks a sheet's controls, written the way a
// designer reads it ("D1-D8 V1-V8 A1-A8 C S X B") and parsed at compile time, so
// a typo in the catalogue is a build error rather than a sheet a child cannot tab through.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace catalogue {

// The controls a child can tab to. Field kinds carry a row 1 … 8.
enum class Stop : std::uint8_t { Dividend, Divisor, Answer, Score, Check, Clear, Back };

struct TabStop {
    Stop control;
    int row; // 1 … 8 for Dividend, Divisor and Answer; 0 for the others

    friend constexpr bool operator==(const TabStop &, const TabStop &) = default;
};

inline constexpr int kMaxTabStops = 3 * 8 + 4; // 24 row fields, score, check, clear, back

struct TabOrder {
    std::array<TabStop, kMaxTabStops> stops{};
    int count = 0;

    constexpr const TabStop *begin() const { return stops.data(); }
    constexpr const TabStop *end() const { return stops.data() + count; }
};

namespace detail {

constexpr bool isRowField(char letter) { return letter == 'D' || letter == 'V' || letter == 'A'; }

constexpr Stop stopFor(char letter)
{
    switch (letter) {
    case 'D': return Stop::Dividend;
    case 'V': return Stop::Divisor;
    case 'A': return Stop::Answer;
    case 'S': return Stop::Score;
    case 'C': return Stop::Check;
    case 'X': return Stop::Clear;
    case 'B': return Stop::Back;
    }
    throw "unknown control letter in a tab order";
}

constexpr int rowDigit(char digit)
{
    if (digit < '1' || digit > '8')
        throw "row number out of 1 … 8 in a tab order";
    return digit - '0';
}

} // namespace detail

// Parses words separated by spaces: a single stop ("S", "A7") or a range of
// one row-field kind ("D1-D8"). Throws, which fails a constant evaluation,
// on anything else or on a control named twice.
constexpr TabOrder parseTabOrder(std::string_view text)
{
    TabOrder order;
    auto add = [&order](TabStop stop) {
        for (const TabStop &seen : order)
            if (seen == stop)
                throw "a control appears twice in a tab order";
        order.stops[order.count++] = stop;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const char letter = text[i++];
        const Stop kind = detail::stopFor(letter);
        if (!detail::isRowField(letter)) {
            add({kind, 0});
            continue;
        }
        const int first = detail::rowDigit(text.at(i++));
        int last = first;
        if (i < text.size() && text[i] == '-') {
            if (text.at(i + 1) != letter)
                throw "a range in a tab order must stay within one kind";
            last = detail::rowDigit(text.at(i + 2));
            i += 3;
        }
        if (last < first)
            throw "a range in a tab order must run upwards";
        for (int row = first; row <= last; ++row)
            add({kind, row});
    }
    return order;
}

} // namespace catalogue
