// SPDX-License-Identifier: MIT
// The eight sheets of the division table, as plain data.
//
// Everything in which one sheet differs from another lives in `SheetCatalogue`:
// problems and answer keys, colours, titles, the place of every control and the
// tab order. The sheet window (sheet/) reads one `SheetSpec` and builds itself
// from it; the start-up code (app/) walks the table in order. Nothing here is
// read from outside the program, and the invariants are checked by the compiler
// at the bottom of this file.
#pragma once

#include "tab_order.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace catalogue {

using Rgb = std::uint32_t; // 0xRRGGBB

// A top-left corner only. The size comes from a width beside it in the spec (checkButton with
// checkButtonWidth) or from a shared constant (kSuccessPictureWidth).
struct Point {
    int left;
    int top;
};

// The horizontal extent of one grid column, shared by its eight rows; the vertical place comes
// from rowTop(). {8, 73} covers x from 8 up to, but not including, 81.
struct Column {
    int left;
    int width;
};

// Width and height, not right and bottom, and the table fills them by position. The main sheet's
// backdrop {0, 40, 449, 321} therefore ends before x = 449 and y = 361.
struct Rect {
    int left;
    int top;
    int width;
    int height;
};

// How a picture is fitted into its box.
enum class Fit : std::uint8_t {
    Stretch,        // scaled to the box on both axes, aspect ratio not kept
    NaturalClipped, // drawn unscaled from the box's top-left corner, cut at the box
};

// The face and size of a sheet's scrolling title (bold italic, red on every sheet).
enum class TitleFont : std::uint8_t {
    Palatino21,   // "Palatino Linotype", 21 px
    TimesRoman24, // "Times New Roman", 24 px
};

// The divisor is not stored here but once per sheet, and rowsDivideExactly() ties the three
// numbers together. The views own nothing, so they must point at text that outlives the table, as
// string literals do.
struct ProblemRow {
    std::u16string_view dividend; // shown in the row's dividend field at start
    std::u16string_view answer;   // what the row's answer field must hold exactly
};

// Sizes that are the same on every sheet.
inline constexpr int kRowCount = 8;
// Measured from one row's top to the next. With fields 21 high it leaves 11 pixels between rows; a
// pitch under 21 would make neighbouring fields overlap.
inline constexpr int kRowPitch = 32;
inline constexpr int kFieldHeight = 21;
inline constexpr int kButtonHeight = 25;
// The tightest fit is the divisor-5 sheet: the clear button starts at 0 and ends at 97, and the
// back button starts at 104, so there are 7 pixels to spare.
inline constexpr int kClearButtonWidth = 97;
inline constexpr int kBackButtonWidth = 75;
inline constexpr int kSuccessPictureWidth = 241;
// The tightest fit is the divisor-7 sheet, where the picture ends at 32 + 193 = 225 and its label
// starts at 232. A picture more than 7 pixels taller would run into the label there.
inline constexpr int kSuccessPictureHeight = 193;
inline constexpr int kConsolationPictureWidth = 233;
// On several sheets only 7 pixels separate this picture from its label: on the main sheet it ends
// at 232 + 193 = 425 and the label starts at 432.
inline constexpr int kConsolationPictureHeight = 193;

// The table's entries name these fields with designated initializers, which must follow the
// declaration order, so moving a field here means moving it in every entry. A field left out of an
// entry is not an error: it silently becomes zero, empty or absent. The compile-time checks below
// look at the divisor, window name, rows, back button and tab order, while positions, colours and
// picture names pass unchecked.
struct SheetSpec {
    int divisor;                 // 2 … 9
    std::u16string_view windowName; // "Form1" … "Form8", also the caption
    Rect frame;                  // outer frame in screen pixels, decorations included
    Rgb background;
    // Trailing spaces are part of the text and must not be trimmed: they set the gap before the
    // title comes round again.
    std::u16string_view title;   // initial text of the scrolling title
    TitleFont titleFont;
    std::array<ProblemRow, kRowCount> rows;

    // Grid: row i's top is firstRowTop + kRowPitch * (i - 1).
    Point titlePos;
    int firstRowTop;
    Column dividendColumn;
    int divisionSignLeft;
    Column divisorColumn;
    int equalsSignLeft;
    Column answerColumn;

    // Lower area.
    Point clearButton;
    std::optional<Point> backButton; // the main sheet has none
    Point checkButton;
    int checkButtonWidth;
    // An explicit 0x000000 would be black, not "none", so test whether a value is present rather
    // than the number. Red is the high byte: 0x0000FF is blue and 0xFF0000 is red.
    std::optional<Rgb> checkCaption; // none: the system's window-text colour
    Point scoreField;
    int scoreFieldWidth;
    Point successLabel;
    Point consolationLabel;

    // Pictures.
    Rect backdrop;
    // Must match a file under the resource prefix that PictureStore adds. A wrong name still
    // compiles and shows up only at run time, as a null image.
    std::u16string_view backdropPicture; // resource name of the sheet's backdrop
    std::u16string_view backdropDescription; // what it shows, for screen readers
    // With NaturalClipped a picture smaller than the backdrop box leaves the rest of the box
    // transparent, so the picture's own size matters there; with Stretch it does not.
    Fit backdropFit;
    Point successPicture;
    Point consolationPicture;

    // Holds a fixed array of 28 places, of which the main sheet uses 27. Walk it with begin() and
    // end(), which stop at the count, not over the whole array.
    TabOrder tabOrder;

    // Rows count from 1, as in TabStop, so rows[0] is row 1. On the main sheet row 1 is at 48 and
    // row 8 at 48 + 32 * 7 = 272, ending at 293, above the buttons. The row is not range-checked:
    // 0 would give 16.
    constexpr int rowTop(int row) const { return firstRowTop + kRowPitch * (row - 1); }
};

// The index is the divisor minus 2, so SheetCatalogue[3] is the divisor-5 sheet, and
// catalogueIsWellFormed() rejects any other order. Because the table is constexpr, parseTabOrder()
// runs in the compiler and a throw inside it stops the build.
inline constexpr std::array<SheetSpec, 8> SheetCatalogue{{
    {
        .divisor = 2,
        .windowName = u"Form1",
        .frame = {258, 149, 870, 550},
        .background = 0xFFFF00,
        // The long tail of spaces makes the words pass by and leaves a gap.
        .title = u"Таблица деления                                     ",
        .titleFont = TitleFont::Palatino21,
        .rows = {{{u"12", u"6"}, {u"4", u"2"}, {u"10", u"5"}, {u"18", u"9"},
                  {u"14", u"7"}, {u"8", u"4"}, {u"16", u"8"}, {u"6", u"3"}}},
        .titlePos = {64, 0},
        .firstRowTop = 48,
        .dividendColumn = {8, 73},
        .divisionSignLeft = 104,
        .divisorColumn = {136, 73},
        .equalsSignLeft = 256,
        .answerColumn = {312, 73},
        .clearButton = {8, 320},
        .backButton = std::nullopt,
        .checkButton = {296, 328},
        .checkButtonWidth = 107,
        .checkCaption = 0x0000FF,
        .scoreField = {416, 328},
        .scoreFieldWidth = 33,
        .successLabel = {480, 224},
        .consolationLabel = {432, 432},
        .backdrop = {0, 40, 449, 321},
        .backdropPicture = u"backdrop-2.jpg",
        .backdropDescription = u"Улыбающееся солнце над зелёными холмами, яблоня, бабочка и цветы",
        .backdropFit = Fit::Stretch,
        .successPicture = {472, 16},
        .consolationPicture = {472, 232},
        .tabOrder = parseTabOrder("D1-D8 V1-V8 A1-A6 A8 A7 C S X"),
    },
    {
        .divisor = 3,
        .windowName = u"Form2",
        .frame = {213, 171, 875, 507},
        .background = 0xA6CAF0,
        .title = u"Таблица деления",
        .titleFont = TitleFont::TimesRoman24,
        .rows = {{{u"12", u"4"}, {u"27", u"9"}, {u"15", u"5"}, {u"24", u"8"},
                  {u"9", u"3"}, {u"12", u"4"}, {u"21", u"7"}, {u"18", u"6"}}},
        .titlePos = {64, 16},
        .firstRowTop = 64,
        .dividendColumn = {48, 81},
        .divisionSignLeft = 200,
        .divisorColumn = {280, 81},
        .equalsSignLeft = 376,
        .answerColumn = {408, 41},
        .clearButton = {0, 320},
        .backButton = Point{112, 320},
        .checkButton = {320, 320},
        .checkButtonWidth = 105,
        .checkCaption = std::nullopt,
        .scoreField = {432, 320},
        .scoreFieldWidth = 33,
        .successLabel = {496, 232},
        .consolationLabel = {456, 424},
        .backdrop = {0, 48, 473, 313},
        .backdropPicture = u"backdrop-3.jpg",
        .backdropDescription = u"Воздушный шар с медвежонком в корзине и связка разноцветных шариков в небе",
        .backdropFit = Fit::Stretch,
        .successPicture = {488, 24},
        .consolationPicture = {488, 224},
        .tabOrder = parseTabOrder("D1-D8 V1-V8 A1-A8 C S X B"),
    },
    {
        .divisor = 4,
        .windowName = u"Form3",
        .frame = {261, 181, 901, 553},
        .background = 0xFF00FF,
        .title = u"Таблица деления",
        .titleFont = TitleFont::TimesRoman24,
        .rows = {{{u"24", u"6"}, {u"12", u"3"}, {u"16", u"4"}, {u"36", u"9"},
                  {u"20", u"5"}, {u"32", u"8"}, {u"8", u"2"}, {u"28", u"7"}}},
        .titlePos = {56, 16},
        .firstRowTop = 64,
        .dividendColumn = {24, 73},
        .divisionSignLeft = 128,
        .divisorColumn = {160, 65},
        .equalsSignLeft = 296,
        .answerColumn = {400, 41},
        .clearButton = {0, 320},
        .backButton = Point{112, 320},
        .checkButton = {320, 328},
        .checkButtonWidth = 105,
        .checkCaption = std::nullopt,
        .scoreField = {448, 328},
        .scoreFieldWidth = 33,
        .successLabel = {496, 248},
        .consolationLabel = {480, 456},
        .backdrop = {0, 48, 489, 313},
        .backdropPicture = u"backdrop-4.jpg",
        .backdropDescription = u"Радуга из улыбающегося облака, солнце и цветущий луг",
        .backdropFit = Fit::Stretch,
        .successPicture = {512, 40},
        .consolationPicture = {512, 248},
        .tabOrder = parseTabOrder("D1-D8 V1-V8 A1-A8 C S X B"),
    },
    {
        .divisor = 5,
        .windowName = u"Form4",
        .frame = {209, 186, 921, 557},
        .background = 0xFF00FF,
        // One trailing space keeps the end of the title apart from its start.
        .title = u"Таблица деления ",
        .titleFont = TitleFont::TimesRoman24,
        .rows = {{{u"20", u"4"}, {u"45", u"9"}, {u"35", u"7"}, {u"15", u"3"},
                  {u"40", u"8"}, {u"25", u"5"}, {u"10", u"2"}, {u"30", u"6"}}},
        .titlePos = {56, 8},
        .firstRowTop = 56,
        .dividendColumn = {32, 65},
        .divisionSignLeft = 152,
        .divisorColumn = {208, 65},
        .equalsSignLeft = 328,
        .answerColumn = {400, 49},
        .clearButton = {0, 312},
        .backButton = Point{104, 312},
        .checkButton = {304, 312},
        .checkButtonWidth = 105,
        .checkCaption = std::nullopt,
        .scoreField = {432, 312},
        .scoreFieldWidth = 41,
        .successLabel = {496, 248},
        .consolationLabel = {472, 448},
        .backdrop = {0, 40, 481, 305},
        .backdropPicture = u"backdrop-5.jpg",
        .backdropDescription = u"Опушка леса: сова на ветке, ёжик с яблоком, грибы и цветы",
        .backdropFit = Fit::Stretch,
        .successPicture = {504, 24},
        .consolationPicture = {496, 248},
        .tabOrder = parseTabOrder("D1-D5 D7 D8 V1 D6 V2-V8 A1-A3 A5 A6 A8 S A4 A7 C X B"),
    },
    {
        .divisor = 6,
        .windowName = u"Form5",
        .frame = {250, 162, 886, 518},
        .background = 0x00FF00,
        .title = u"Таблица деления",
        .titleFont = TitleFont::TimesRoman24,
        .rows = {{{u"30", u"5"}, {u"12", u"2"}, {u"42", u"7"}, {u"54", u"9"},
                  {u"24", u"4"}, {u"36", u"6"}, {u"18", u"3"}, {u"48", u"8"}}},
        .titlePos = {56, 8},
        .firstRowTop = 56,
        .dividendColumn = {24, 65},
        .divisionSignLeft = 136,
        .divisorColumn = {176, 65},
        .equalsSignLeft = 344,
        .answerColumn = {408, 41},
        .clearButton = {0, 320},
        .backButton = Point{112, 320},
        .checkButton = {328, 320},
        .checkButtonWidth = 105,
        .checkCaption = 0xFF0000,
        .scoreField = {448, 320},
        .scoreFieldWidth = 49,
        .successLabel = {520, 240},
        .consolationLabel = {504, 440},
        .backdrop = {0, 40, 505, 313},
        .backdropPicture = u"backdrop-6.jpg",
        .backdropDescription = u"Подводный мир: улыбающаяся рыбка, краб, морская звезда и водоросли",
        .backdropFit = Fit::Stretch,
        .successPicture = {528, 32},
        .consolationPicture = {520, 240},
        .tabOrder = parseTabOrder("D1-D8 V1-V8 A1-A8 S C X B"),
    },
    {
        .divisor = 7,
        .windowName = u"Form6",
        .frame = {223, 204, 876, 522},
        .background = 0x008080,
        .title = u"Таблица деления",
        .titleFont = TitleFont::TimesRoman24,
        .rows = {{{u"49", u"7"}, {u"14", u"2"}, {u"35", u"5"}, {u"21", u"3"},
                  {u"63", u"9"}, {u"56", u"8"}, {u"28", u"4"}, {u"42", u"6"}}},
        .titlePos = {56, 16},
        .firstRowTop = 64,
        .dividendColumn = {16, 57},
        .divisionSignLeft = 104,
        .divisorColumn = {136, 57},
        .equalsSignLeft = 256,
        .answerColumn = {312, 41},
        .clearButton = {0, 320},
        .backButton = Point{112, 320},
        .checkButton = {304, 320},
        .checkButtonWidth = 105,
        .checkCaption = std::nullopt,
        .scoreField = {424, 320},
        .scoreFieldWidth = 33,
        .successLabel = {480, 232},
        .consolationLabel = {456, 432},
        .backdrop = {0, 48, 465, 305},
        .backdropPicture = u"backdrop-7.jpg",
        .backdropDescription = u"Морской берег: кит, парусник, чайки, зонтик и замок из песка",
        .backdropFit = Fit::Stretch,
        .successPicture = {480, 32},
        .consolationPicture = {472, 232},
        .tabOrder = parseTabOrder("D1-D8 V1-V5 V7 V8 V6 A1-A8 S C X B"),
    },
    {
        .divisor = 8,
        .windowName = u"Form7",
        .frame = {301, 191, 885, 529},
        .background = 0x00FFFF,
        .title = u"Таблица деления",
        .titleFont = TitleFont::TimesRoman24,
        .rows = {{{u"40", u"5"}, {u"16", u"2"}, {u"72", u"9"}, {u"64", u"8"},
                  {u"24", u"3"}, {u"32", u"4"}, {u"56", u"7"}, {u"48", u"6"}}},
        .titlePos = {72, 8},
        .firstRowTop = 56,
        .dividendColumn = {48, 57},
        .divisionSignLeft = 176,
        .divisorColumn = {240, 57},
        .equalsSignLeft = 352,
        .answerColumn = {416, 41},
        .clearButton = {0, 328},
        .backButton = Point{112, 328},
        .checkButton = {336, 328},
        .checkButtonWidth = 105,
        .checkCaption = std::nullopt,
        .scoreField = {456, 328},
        .scoreFieldWidth = 33,
        .successLabel = {504, 264},
        .consolationLabel = {496, 448},
        .backdrop = {0, 40, 497, 321},
        .backdropPicture = u"backdrop-8.jpg",
        .backdropDescription = u"Ночное небо: сонная луна в колпаке, звёзды и домик на холме",
        .backdropFit = Fit::NaturalClipped,
        .successPicture = {512, 48},
        .consolationPicture = {520, 248},
        .tabOrder = parseTabOrder("D1-D8 V1-V8 A1-A8 S C X B"),
    },
    {
        .divisor = 9,
        .windowName = u"Form8",
        .frame = {295, 168, 929, 572},
        .background = 0xA6CAF0,
        .title = u"Таблица деления",
        .titleFont = TitleFont::TimesRoman24,
        .rows = {{{u"81", u"9"}, {u"45", u"5"}, {u"27", u"3"}, {u"54", u"6"},
                  {u"63", u"7"}, {u"72", u"8"}, {u"36", u"4"}, {u"18", u"2"}}},
        .titlePos = {64, 16},
        .firstRowTop = 64,
        .dividendColumn = {24, 57},
        .divisionSignLeft = 144,
        .divisorColumn = {208, 57},
        .equalsSignLeft = 320,
        .answerColumn = {384, 41},
        .clearButton = {0, 336},
        .backButton = Point{112, 336},
        .checkButton = {312, 336},
        .checkButtonWidth = 113,
        .checkCaption = std::nullopt,
        .scoreField = {440, 336},
        .scoreFieldWidth = 33,
        .successLabel = {488, 264},
        .consolationLabel = {480, 472},
        .backdrop = {0, 48, 481, 329},
        .backdropPicture = u"backdrop-9.jpg",
        .backdropDescription = u"Ферма: красный амбар, корова, курица с цыплятами и подсолнухи",
        .backdropFit = Fit::Stretch,
        .successPicture = {496, 56},
        .consolationPicture = {496, 272},
        .tabOrder = parseTabOrder("D1-D8 A1 V1-V8 A2-A8 S C X B"),
    },
}};

// ---- Invariants, checked by the compiler ----

namespace detail {

// Gives -1 for empty text and for any character that is not a digit, signs and spaces included. A
// number too large for int cannot slip through either, since overflow is an error in a constant
// evaluation.
constexpr int parseDecimal(std::u16string_view text)
{
    // Without this, empty text would read as 0, and a row with the answer "0" and no dividend
    // would pass as exact.
    if (text.empty())
        return -1;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        // Shifts the digits read so far one place left and adds the new one: "54" goes from 0 to
        // 5, then to 5 * 10 + 4 = 54.
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Multiplies back instead of dividing, because integer division would hide a remainder: 13 / 2 is
// 6, but 6 * 2 is 12, not 13. Repeated problems are allowed; the divisor-3 sheet has 12 in rows 1
// and 6.
constexpr bool rowsDivideExactly(const SheetSpec &design)
{
    for (const ProblemRow &row : design.rows) {
        if (row.answer.size() != 1)
            return false; // a single digit
        // Two unreadable texts cannot match by accident: the answer's -1 times a divisor of at
        // least 2 is -2 or less, never the dividend's -1. This relies on the divisor having been
        // checked first.
        if (parseDecimal(row.answer) * design.divisor != parseDecimal(row.dividend))
            return false;
    }
    return true;
}

// Proves coverage by counting. parseTabOrder() has already refused repeats and rows outside 1 … 8,
// so an order with as many distinct stops as the sheet has controls must name them all, provided
// none belongs to a control the sheet lacks.
constexpr bool tabOrderCoversEveryControl(const SheetSpec &design)
{
    // Three fields per row, then score, check and clear: 3 * 8 + 3 = 27 on the main sheet, and 28
    // where there is a back button.
    const int expected = 3 * kRowCount + 3 + (design.backButton ? 1 : 0);
    if (design.tabOrder.count != expected)
        return false;
    // The count alone would miss a swap: a main-sheet order that named B but left out X would
    // still have 27 stops.
    for (const TabStop &stop : design.tabOrder)
        if (stop.control == Stop::Back && !design.backButton)
            return false;
    return true;
}

// Walks by index because each sheet's position is itself under test. Any broken rule gives a plain
// false, so the build error lists the rules together and does not say which sheet failed.
constexpr bool catalogueIsWellFormed()
{
    for (std::size_t k = 0; k < SheetCatalogue.size(); ++k) {
        const SheetSpec &design = SheetCatalogue[k];
        // Index 0 must hold divisor 2 and index 7 divisor 9. Keep this ahead of the row check,
        // which counts on a divisor of at least 2.
        if (design.divisor != int(k) + 2)
            return false; // divisor order 2 … 9, which is also creation order
        // The length is tested first, so that reading the fifth character stays in range. That
        // character is '1' plus the index: '1' for the first sheet, '8' for the last. A single
        // digit leaves room for nine sheets at most.
        if (design.windowName.size() != 5 || design.windowName.substr(0, 4) != u"Form"
            || design.windowName[4] != char16_t(u'1' + k))
            return false;
        if (!rowsDivideExactly(design) || !tabOrderCoversEveryControl(design))
            return false;
        // Equality is the failing case: the first sheet with a back button compares true with
        // true, and a later sheet without one compares false with false.
        if (design.backButton.has_value() == (k == 0))
            return false; // only the main sheet lacks the back button
    }
    return true;
}

} // namespace detail

// Other code may count on eight sheets, so a change in number has to be made here on purpose as
// well as in the array type.
static_assert(SheetCatalogue.size() == 8);
static_assert(detail::catalogueIsWellFormed(),
              "every answer times the divisor gives the dividend, sheets run 2 … 9 as Form1 … Form8, "
              "and each tab order names every control once");
// Counted in UTF-16 units, one for each letter here: 7 + 1 + 7 = 15 for the words, and 15 + 37 =
// 52. Rewording the title means changing this number too.
static_assert(SheetCatalogue[0].title.size() == 52, "the main title keeps its 37 trailing spaces");
// Index 3 is the divisor-5 sheet: the same 15 characters plus one space.
static_assert(SheetCatalogue[3].title.size() == 16, "the divisor-5 title keeps its one trailing space");

} // namespace catalogue
