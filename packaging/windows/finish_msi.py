#!/usr/bin/python3
"""Finishes the .msi that wixl made (see run_wixl.cmake), in place:

  - the database's code page, 1251, is written into it (wixl writes the
    strings in the code page of the language named by WINDOWS_LANGUAGE, as
    this script reads them, but records none, so that Windows would read the
    Cyrillic names in whatever code page the computer uses);
  - the package code and the summary's times, which wixl draws at random and
    from the clock, become ones derived from the version and the content, and
    SOURCE_DATE_EPOCH: the same commit makes the same bytes;
  - the summary names the package's language, Russian.

Usage: WINDOWS_LANGUAGE=ru finish_msi.py PACKAGE.msi {PACKAGE-CODE} EPOCH
Needs Debian's python3 with gir1.2-libmsi-1.0."""
import os
import sys
import tempfile

import gi
gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

CODE_PAGE = 1251
TEMPLATE = "x64;1049"
FILETIME_EPOCH = 11644473600   # seconds from 1601 (Windows' FILETIME) to 1970


def main():
    path, package_code, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "_ForceCodepage.idt")
        with open(table, "w", newline="") as idt:
            idt.write("\r\n\r\n%d\t_ForceCodepage\r\n" % CODE_PAGE)
        database.import_(table)
    summary = Libmsi.SummaryInfo.new(database, 8)
    summary.set_string(Libmsi.Property.UUID, package_code)
    summary.set_string(Libmsi.Property.TEMPLATE, TEMPLATE)
    summary.set_int(Libmsi.Property.CODEPAGE, CODE_PAGE)
    filetime = (epoch + FILETIME_EPOCH) * 10_000_000
    summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    summary.save(database)
    database.commit()


if __name__ == "__main__":
    main()
