// SPDX-License-Identifier: MIT
// The floor the start-up benchmarks measure the program against: the least a
// Qt Widgets program does to show one empty window the size and place of the
// main sheet, with its menu bar. floor_window.cpp builds it; how it is shown
// and when the program leaves differ by platform (floor_window_show_*.cpp).
#pragma once

class QMainWindow;

void showFloorWindow(QMainWindow &window, int argc, char **argv);
