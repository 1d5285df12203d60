// SPDX-License-Identifier: MIT
#include "program_end.h"

#include <QCoreApplication>

namespace app {

void endProgram()
{
    QCoreApplication::exit(0);
}

} // namespace app
