#!/usr/bin/env python3
"""Writes the portable .zip for Windows, the same bytes on every build of one
commit: entries in the order given, each dated SOURCE_DATE_EPOCH (the commit's
time), marked as made on Windows with plain file attributes, so that neither
the build machine's clock, user, umask nor file system shows through.

Usage: make_zip.py OUT.zip NAME=FILE [NAME=FILE ...]"""
import os
import sys
import time
import zipfile

ZIP_EARLIEST = (1980, 1, 1, 0, 0, 0)   # a .zip cannot hold an earlier date
FILE_ATTRIBUTE_ARCHIVE = 0x20


def main():
    out, members = sys.argv[1], sys.argv[2:]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    stamp = max(ZIP_EARLIEST, time.gmtime(epoch)[:6])
    with zipfile.ZipFile(out + ".part", "w") as archive:
        for member in members:
            name, path = member.split("=", 1)
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 0                  # MS-DOS / Windows
            info.external_attr = FILE_ATTRIBUTE_ARCHIVE
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
