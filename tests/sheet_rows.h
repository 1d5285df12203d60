// SPDX-License-Identifier: MIT
// A QTest row per sheet, for tests that hold for every sheet alike.
#pragma once

#include "catalogue/sheet_catalogue.h"

#include <QtTest>

inline void addOneRowPerSheet()
{
    QTest::addColumn<int>("divisor");
    for (const catalogue::SheetSpec &spec : catalogue::SheetCatalogue)
        QTest::addRow(":%d", spec.divisor) << spec.divisor;
}

inline const catalogue::SheetSpec &specFor(int divisor)
{
    return catalogue::SheetCatalogue.at(std::size_t(divisor - 2));
}
