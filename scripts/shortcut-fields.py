#!/usr/bin/python3
"""Prints a Windows shortcut's (.lnk) target, working folder and arguments, one a line.

The setup stage reads the shortcuts the setup program made, as a PC would start them:
  scripts/shortcut-fields.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


def c_string(data, at, wide):
    if wide:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    return data[at:data.index(b"\0", at)].decode("mbcs" if sys.platform == "win32" else "latin-1")


def fields(data):
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header, info_flags = struct.unpack_from("<III", data, at)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if header >= 0x24:
                target = c_string(data, at + struct.unpack_from("<I", data, at + 0x1C)[0], True)
            else:
                target = c_string(data, at + struct.unpack_from("<I", data, at + 0x10)[0], False)
        at += size
    strings = {}
    wide = bool(flags & IS_UNICODE)
    for name, flag in (("name", HAS_NAME), ("relative", HAS_RELATIVE_PATH), ("workdir", HAS_WORKING_DIR),
                       ("arguments", HAS_ARGUMENTS), ("icon", HAS_ICON_LOCATION)):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if wide else 1
            raw = data[at + 2:at + 2 + count * width]
            strings[name] = (raw.decode("utf-16-le") if wide else raw.decode("latin-1")).rstrip("\0")
            at += 2 + count * width
    return target or strings.get("relative", ""), strings.get("workdir", ""), strings.get("arguments", "")


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as link:
        print("\n".join(fields(link.read())))
