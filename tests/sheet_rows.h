// SPDX-License-Identifier: MIT
// A QTest row per sheet, for tests that hold for every sheet alike.
#pragma once

#include "catalogue/sheet_catalogue.h"

#include <QtTest>

inline void addOneRowPerSheet()
{
    QTest::addColumn<int>("divisor");
    for (const catalogue::SheetSpec &design : catalogue::SheetCatalogue)
        QTest::addRow(":%d", design.divisor) << design.divisor;
}

inline const catalogue::SheetSpec &designFor(int divisor)
{
    return catalogue::SheetCatalogue.at(std::size_t(divisor - 2));
}
