#!/usr/bin/env python3
"""Lists the resources of a PE file (type, id, language, size, SHA-256 of the bytes), one a line,
sorted, as "TYPE ID LANG SIZE DIGEST"; a string type or id is written as its text.

  pe_resources.py FILE.exe                 prints the listing
  pe_resources.py FILE.exe EXPECTED.lst    compares with the resource generator's listing
                                           ("TYPE ID LANG FILE" a line, FILE holding the bytes);
                                           differences on stderr, exit status 1
"""
import hashlib
import struct
import sys


def read_resources(data):
    if data[:2] != b"MZ":
        raise ValueError("not an MZ file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    table = optional + optional_size
    spans = []
    for i in range(sections):
        s = table + 40 * i
        vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, s + 8)
        spans.append((va, max(vsize, rawsize), rawptr))

    def offset(rva):
        for va, size, raw in spans:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("address %#x outside every section" % rva)

    base = offset(rsrc_rva)

    def name(entry_name):
        if entry_name & 0x80000000:
            at = base + (entry_name & 0x7FFFFFFF)
            length = struct.unpack_from("<H", data, at)[0]
            return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return str(entry_name)

    def entries(at):
        named, ids = struct.unpack_from("<HH", data, at + 12)
        for k in range(named + ids):
            yield struct.unpack_from("<II", data, at + 16 + 8 * k)

    rows = []
    for type_name, type_at in entries(base):
        for id_name, id_at in entries(base + (type_at & 0x7FFFFFFF)):
            for lang, leaf in entries(base + (id_at & 0x7FFFFFFF)):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                at = offset(rva)
                digest = hashlib.sha256(data[at:at + size]).hexdigest()
                rows.append("%s %s %s %d %s" % (name(type_name), name(id_name), lang, size, digest))
    return sorted(rows)


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        rows = read_resources(f.read())
    if len(argv) == 2:
        print("\n".join(rows))
        return 0
    expected = []
    with open(argv[2]) as f:
        for line in f:
            if not line.strip():
                continue
            kind, ident, lang, path = line.rstrip("\n").split(" ", 3)
            with open(path, "rb") as b:
                data = b.read()
            expected.append("%s %s %s %d %s" % (kind, ident, lang, len(data),
                                                hashlib.sha256(data).hexdigest()))
    expected.sort()
    missing = [r for r in expected if r not in rows]
    extra = [r for r in rows if r not in expected]
    for r in missing:
        print("missing or different: " + r, file=sys.stderr)
    for r in extra:
        print("not expected:         " + r, file=sys.stderr)
    print("%d resources, %d as expected" % (len(rows), len(rows) - len(extra)))
    return 1 if missing or extra else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
