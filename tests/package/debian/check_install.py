#!/usr/bin/env python3
"""Checks a `cmake --install` of the Linux build as a desktop finds it.

  check_install.py --root DESTDIR --prefix PREFIX --source SOURCE-TREE --version V

The tree holds exactly the files of layout.py, with their modes; the desktop
entry and the metainfo pass the desktop's own validators with nothing to
say, carry what the menu and the software centres show in English and
Japanese, and agree with each other, with the homepage of the About page
and with the version; each icon is its pixel map, enlarged; the change log
and the manual page are their sources, for this version.
"""
import argparse
import configparser
import gzip
import os
import re
import stat
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, homepage, output, run  # noqa: E402
import layout  # noqa: E402

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def files_and_modes(root, prefix):
    base = root + prefix
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, base)] = stat.S_IMODE(os.lstat(path).st_mode)
    check(set(found) == set(layout.FILES),
          f"the install holds exactly the layout's files under {prefix}"
          f" (more: {sorted(set(found) - set(layout.FILES))}, missing: {sorted(set(layout.FILES) - set(found))})")
    wrong = {p: oct(m) for p, m in found.items() if p in layout.FILES and m != layout.FILES[p]}
    check(not wrong, f"modes are 755 for the program, 644 for the rest: {wrong}")


def desktop_entry(base, version):
    path = f"{base}/share/applications/{layout.APP_ID}.desktop"
    rc, said = run("desktop-file-validate", path)
    check(rc == 0 and not said.strip(), f"desktop-file-validate passes with nothing to say: {said.strip()!r}")
    entry = configparser.RawConfigParser(delimiters=("=",), interpolation=None)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(path, encoding="utf-8")
    if not check(entry.has_section("Desktop Entry"), "a [Desktop Entry] group"):
        return
    keys = dict(entry["Desktop Entry"])
    for key in ("Name", "Name[ja]", "Comment", "Comment[ja]"):
        check(bool(keys.get(key, "").strip()), f"{key} is given")
    check(keys.get("Comment") != keys.get("Comment[ja]"), "the Japanese comment is a translation of its own")
    wanted = {"Type": "Application", "Exec": "velmora", "Icon": "jp.example.velmora", "Terminal": "false", "Categories": "Utility;"}
    for key, value in wanted.items():
        check(keys.get(key) == value, f"{key}={value}: {keys.get(key)!r}")
    check(os.access(f"{base}/bin/{keys.get('Exec', '').split(' ')[0]}", os.X_OK), "Exec names the installed program")


def text_by_language(elements):
    return {e.get(XML_LANG, "en"): " ".join("".join(e.itertext()).split()) for e in elements}


def metainfo(base, source, version):
    path = f"{base}/share/metainfo/{layout.APP_ID}.metainfo.xml"
    rc, said = run("appstreamcli", "validate", "--no-net", "--strict", path)
    check(rc == 0, f"appstreamcli validate --no-net --strict passes: {said.strip()!r}")
    try:
        component = ET.parse(path).getroot()
    except ET.ParseError as e:
        check(False, f"the metainfo is XML: {e}")
        return
    check(component.tag == "component" and component.get("type") == "desktop-application", "a desktop application")
    check(component.findtext("id") == layout.APP_ID, f"its id is {layout.APP_ID}, the desktop entry's name")
    launchable = component.find("launchable[@type='desktop-id']")
    check(launchable is not None and launchable.text == f"{layout.APP_ID}.desktop", "it launches the installed desktop entry")
    check(component.findtext("provides/binary") == "velmora", "it provides the installed program")
    for what in ("summary", "description/p"):
        texts = text_by_language(component.findall(what))
        check({"en", "ja"} <= set(texts) and all(texts.values()), f"{what} in English and Japanese: {sorted(texts)}")
        check(re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", texts.get("ja", "")) is not None, f"the Japanese {what} is Japanese")
    check(bool(component.findtext("metadata_license")) and bool(component.findtext("project_license")), "both licences are named")
    check(component.find("content_rating") is not None, "a content rating")
    releases = [r.get("version") for r in component.findall("releases/release")]
    check(releases[:1] == [version], f"the newest release is {version}: {releases}")
    url = component.findtext("url[@type='homepage']")
    check(url == homepage(source), f"the homepage is the About page's: {url}")


def icons(base, source):
    sys.path.insert(0, f"{source}/res/tools")
    import pixmap
    for size in layout.ICON_SIZES:
        path = f"{base}/share/icons/hicolor/{size}x{size}/apps/jp.example.velmora.png"
        rc, shown = run("identify", "-format", "%m %w %h", path)
        if not check(rc == 0 and shown.split() == ["PNG", str(size), str(size)],
                     f"the {size} px icon is a PNG of {size}x{size}: {shown.strip()!r}"):
            continue
        # ImageMagick reads it: the pixels are the map's, each a square block.
        pixels = output("convert", path, "-depth", "8", "rgba:-")
        width, _, rows = pixmap.read_map(f"{source}/res/icon/{layout.ICON_MAPS[size]}.txt", allow_transparent=True)
        factor = size // width
        wrong = []
        for y in range(size):
            for x in range(size):
                index = rows[y // factor][x // factor]
                want = (0, 0, 0, 0) if index is pixmap.TRANSPARENT else pixmap.PALETTE[index][1] + (255,)
                at = (y * size + x) * 4
                got = tuple(pixels[at:at + 4])
                if got != want and (want[3] or got[3]):  # any colour is transparent when alpha is 0
                    wrong.append((x, y, got, want))
        check(len(pixels) == size * size * 4 and not wrong,
              f"the {size} px icon is {layout.ICON_MAPS[size]}.txt x{factor}" + (f" (first wrong pixel {wrong[0]})" if wrong else ""))


def documents(base, source, version):
    for installed, original in (("share/doc/velmora/changelog.gz", "res/linux/changelog"),
                                ("share/man/man1/velmora.1.gz", "res/linux/velmora.1")):
        with gzip.open(f"{base}/{installed}") as f, open(f"{source}/{original}", "rb") as g:
            check(f.read() == g.read(), f"{installed} is {original}")
    rc, newest = run("dpkg-parsechangelog", "-l", f"{source}/res/linux/changelog", "-S", "Version")
    check(rc == 0 and newest.strip() == version, f"the change log's newest entry is {version}: {newest.strip()!r}")
    with open(f"{source}/res/linux/velmora.1", encoding="utf-8") as f:
        title = f.readline()
    check(f'"Velmora {version}"' in title, f"the manual page is of {version}: {title.strip()}")
    rc, said = run("env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "man", "--warnings", "-E", "UTF-8", "-l",
                   f"{base}/share/man/man1/velmora.1.gz")
    problems = [line for line in said.splitlines() if "warning" in line or "error" in line]
    check(rc == 0 and not problems, f"man formats the page without a warning: {problems}")
    with open(f"{base}/share/doc/velmora/copyright", encoding="utf-8") as f:
        check(f.readline().startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
              "the copyright file is in Debian's machine-readable form")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    base = args.root + args.prefix
    files_and_modes(args.root, args.prefix)
    desktop_entry(base, args.version)
    metainfo(base, args.source, args.version)
    icons(base, args.source)
    documents(base, args.source, args.version)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
