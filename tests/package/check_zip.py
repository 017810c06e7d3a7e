#!/usr/bin/env python3
"""Checks the Windows release ZIP as a user on Windows receives it.

  check_zip.py contents --zip Z --folder F --exe EXE --help-page HTML --license LICENSE
      The archive is sound and holds exactly F/Velmora.exe (the built
      program), F/Velmora.html (the help page of the sources), F/Velmora.txt
      and F/LICENSE.txt (the licence of the sources with CR LF line ends),
      under plain ASCII names.

  check_zip.py readme --zip Z --folder F --readme-source TEMPLATE --version V
      F/Velmora.txt is code page 932 as Windows reads it, with CR LF and
      nothing else ending its lines, goes back to the same bytes, and says
      exactly what the UTF-8 template says with the version filled in, and
      names the licence and its file.
"""
import argparse
import re
import sys
import zipfile

FILES = ("Velmora.exe", "Velmora.html", "Velmora.txt", "LICENSE.txt")
# Notepad does not wrap by default: a read-me line should fit its window.
WIDEST_LINE = 80

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


def read(path):
    with open(path, "rb") as f:
        return f.read()


def contents(archive, args):
    bad = archive.testzip()
    check(bad is None, "every member's checksum matches" + ("" if bad is None else f" (not {bad})"))

    names = [i.filename for i in archive.infolist() if not i.is_dir()]
    expected = sorted(f"{args.folder}/{name}" for name in FILES)
    check(sorted(names) == expected, f"members are {expected}: {sorted(names)}")
    # Older unpackers on a Japanese Windows read member names as code page
    # 932 whatever the archive's flags say; ASCII names read the same in all.
    check(all(n.isascii() and "\\" not in n and not n.startswith("/") and ".." not in n.split("/")
              for n in names), f"names are plain relative ASCII paths: {names}")

    for member, source in ((f"{args.folder}/Velmora.exe", args.exe),
                           (f"{args.folder}/Velmora.html", args.help_page)):
        if member in names:
            check(archive.read(member) == read(source), f"{member} is {source}")

    member = f"{args.folder}/LICENSE.txt"
    if member in names:
        wanted = read(args.license).replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        check(archive.read(member) == wanted, f"{member} is {args.license} with CR LF line ends")


def readme(archive, args):
    member = f"{args.folder}/Velmora.txt"
    if not check(member in archive.namelist(), f"{member} is in the archive"):
        return
    data = archive.read(member)

    # Python's cp932 is Windows' own table, not the converter the build used.
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError as e:
        check(False, f"valid code page 932: bytes {data[e.start:e.end].hex()} at offset {e.start}")
        return
    check(True, "valid code page 932")

    bare_cr = [m.start() for m in re.finditer(rb"\r(?!\n)", data)]
    bare_lf = [m.start() for m in re.finditer(rb"(?<!\r)\n", data)]
    check(not bare_cr and not bare_lf, f"lines end in CR LF only (bare CR at {bare_cr[:5]}, bare LF at {bare_lf[:5]})")
    check(data.endswith(b"\r\n"), "the last line ends in CR LF")
    check(not data.startswith(b"\xef\xbb\xbf"), "no UTF-8 byte order mark")

    check(text.encode("cp932") == data, "decoding and encoding again gives the same bytes")

    with open(args.readme_source, encoding="utf-8") as f:
        wanted = f.read().replace("@VERSION@", args.version)
    shown = text.replace("\r\n", "\n").split("\n")
    source = wanted.split("\n")
    differing = [(n + 1, s, w) for n, (s, w) in enumerate(zip(shown, source)) if s != w]
    if len(shown) != len(source):
        differing.append((min(len(shown), len(source)) + 1, f"{len(shown)} lines", f"{len(source)} lines"))
    detail = "" if not differing else " (line %d reads %r, the source %r)" % differing[0]
    check(not differing, "Windows shows exactly the text of " + args.readme_source + detail)

    check("MIT" in text and "LICENSE.txt" in text, "the read-me names the MIT licence and LICENSE.txt")

    versions = sorted(set(re.findall(r"ver\s*(\d+\.\d+)", text)))
    check(versions == [args.version], f"the only version named is {args.version}: {versions}")

    wide = [(n + 1, len(line)) for n, line in enumerate(data.split(b"\r\n")) if len(line) > WIDEST_LINE]
    check(not wide, f"no line wider than {WIDEST_LINE} columns: {wide[:5]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=("contents", "readme"))
    parser.add_argument("--zip", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--exe")
    parser.add_argument("--help-page")
    parser.add_argument("--license")
    parser.add_argument("--readme-source")
    parser.add_argument("--version")
    args = parser.parse_args()
    needed = {"contents": ("exe", "help_page", "license"), "readme": ("readme_source", "version")}[args.what]
    missing = [n for n in needed if getattr(args, n) is None]
    if missing:
        parser.error(f"{args.what} needs --" + ", --".join(m.replace("_", "-") for m in missing))

    try:
        archive = zipfile.ZipFile(args.zip)
    except (OSError, zipfile.BadZipFile) as e:
        check(False, f"{args.zip} opens as a ZIP archive: {e}")
        return 1
    with archive:
        (contents if args.what == "contents" else readme)(archive, args)
    print(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
