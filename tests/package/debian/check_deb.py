#!/usr/bin/env python3
"""Checks the Debian package as apt and the archive's tools see it.

  check_deb.py --deb FILE --source SOURCE-TREE --version V --summary TEXT

The package holds the layout's files under /usr and nothing else, owned by
root with Debian's modes; its control fields name it, its version, section,
maintainer, homepage and a description; its dependencies are exactly the
packages of the libraries the program needs (computed from the binary,
not written by hand); the program is stripped and looks in no folder of
the build; its text files are the sources'; lintian finds no error and
no warning.
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, homepage, output, run  # noqa: E402
import layout  # noqa: E402

MODES = {"rwxr-xr-x": 0o755, "rw-r--r--": 0o644}


def contents(deb):
    rc, listing = run("dpkg-deb", "--contents", deb)
    if not check(rc == 0, f"dpkg-deb lists the package: {listing.strip()[:200]!r}"):
        return
    files, folders, owners, modes = {}, set(), set(), {}
    for line in listing.splitlines():
        fields = line.split()
        perms, owner, path = fields[0], fields[1], fields[-1]
        owners.add(owner)
        path = path[1:] if path.startswith("./") else path
        if perms.startswith("d"):
            folders.add(path.rstrip("/"))
            modes[path] = perms[1:]
        else:
            files[path] = perms[0], MODES.get(perms[1:])
    wanted = {"/usr/" + p: m for p, m in layout.FILES.items()}
    check(set(files) == set(wanted),
          f"exactly the layout's files under /usr (more: {sorted(set(files) - set(wanted))}, "
          f"missing: {sorted(set(wanted) - set(files))})")
    check(all(kind == "-" for kind, _ in files.values()), "plain files only, no links or devices")
    wrong = {p: m for p, (_, m) in files.items() if p in wanted and m != wanted[p]}
    check(not wrong, f"755 for the program, 644 for the rest: {wrong}")
    parents = {os.path.dirname(p) for p in wanted}
    needed = {"/".join(p.split("/")[:n]) for p in parents for n in range(2, p.count("/") + 2)}
    check(folders - {""} == needed, f"no folder but those the files lie in: {sorted(folders - {''} - needed)}")
    check(all(m == "rwxr-xr-x" for m in modes.values()), "folders are 755")
    check(owners == {"root/root"}, f"everything is root's: {sorted(owners)}")


def fields(deb, source, version, summary):
    def field(name):
        return output("dpkg-deb", "--field", deb, name).decode("utf-8").rstrip("\n")

    arch = output("dpkg", "--print-architecture").decode().strip()
    for name, want in (("Package", "velmora"), ("Version", version), ("Architecture", arch),
                       ("Section", "utils"), ("Priority", "optional"), ("Homepage", homepage(source))):
        check(field(name) == want, f"{name}: {want} ({field(name)!r})")
    check(os.path.basename(deb) == f"velmora_{version}_{arch}.deb", f"the file is named velmora_{version}_{arch}.deb")
    check(re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", field("Maintainer")) is not None,
          f"a maintainer with an address: {field('Maintainer')!r}")
    description = field("Description").split("\n")
    check(description[0] == summary and len(summary) <= 80, f"the synopsis is the summary: {description[0]!r}")
    extended = [line for line in description[1:] if line.strip() not in ("", ".")]
    check(len(extended) >= 2 and all(line.startswith(" ") for line in description[1:]),
          "an extended description under it, each line indented")
    check(any("MIT licence" in line for line in extended), "the description names the licence")
    return field("Depends")


def program(deb, source, depends):
    scratch = tempfile.mkdtemp()
    try:
        run("dpkg-deb", "--extract", deb, scratch)
        binary = f"{scratch}/usr/bin/velmora"
        dynamic = run("readelf", "--dynamic", binary)[1]
        sections = run("readelf", "--section-headers", "--wide", binary)[1]
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
        check(bool(needed), f"the program needs shared libraries: {needed}")
        check("RPATH" not in dynamic and "RUNPATH" not in dynamic, "the program looks in no folder of the build")
        check(not re.search(r"\.(symtab|debug_\w+|comment)\b", sections), "the program is stripped, notes and all")
        for installed, original in (("usr/share/velmora/Velmora.html", "res/help/Velmora.html"),
                                    (f"usr/share/applications/{layout.APP_ID}.desktop", f"res/linux/{layout.APP_ID}.desktop"),
                                    (f"usr/share/metainfo/{layout.APP_ID}.metainfo.xml", f"res/linux/{layout.APP_ID}.metainfo.xml"),
                                    ("usr/share/doc/velmora/copyright", "res/linux/copyright")):
            with open(f"{scratch}/{installed}", "rb") as f, open(f"{source}/{original}", "rb") as g:
                check(f.read() == g.read(), f"/{installed} is {original}")
        # Where the loader finds each of them here.
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run("ldd", binary)[1], re.M))
    finally:
        shutil.rmtree(scratch)

    # The package of each library the program is loaded with, as dpkg knows
    # it (under /lib or /usr/lib, which are one folder on a merged system).
    owners = set()
    for soname in needed:
        path = resolved.get(soname, "")
        names = set()
        for candidate in (path, path[4:] if path.startswith("/usr/") else "/usr" + path):
            rc, said = run("dpkg-query", "--search", candidate)
            if path and rc == 0:
                names = {name.split(":")[0].strip() for name in said.split(": ")[0].split(",")}
                break
        check(len(names) == 1, f"one package holds {soname} ({path}): {sorted(names)}")
        owners |= names
    declared = {part.split()[0] for part in depends.split(", ")} if depends else set()
    check(declared == owners, f"the dependencies are the libraries' packages: {depends!r}")
    versioned = [part for part in depends.split(", ") if "libqt6" in part]
    check(bool(versioned) and all(re.search(r"\(>= [0-9]", part) for part in versioned),
          f"each Qt library with the least version the program needs: {versioned}")


def lintian(deb):
    rc, said = run("lintian", "--fail-on", "error,warning", "--display-info", deb)
    print(said.rstrip())
    found = [line for line in said.splitlines() if line.startswith(("E:", "W:"))]
    check(rc == 0 and not found, f"lintian reports no error and no warning: {found}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--summary", required=True)
    args = parser.parse_args()
    if not check(os.path.isfile(args.deb), f"{args.deb} was made"):
        return finish()
    contents(args.deb)
    depends = fields(args.deb, args.source, args.version, args.summary)
    program(args.deb, args.source, depends)
    lintian(args.deb)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
