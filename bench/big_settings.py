"""Writes the 10 MB settings file of the large-file runs: the program's
[Time] section first, then the sections of other programs (about 10 MB of
keys), then its [Option] section without the `tray` key, so that a quit
writes the file. Line ends as given (LF or CRLF).

Usage: big_settings.py PATH [crlf]
"""
import sys

path = sys.argv[1]
end = "\r\n" if len(sys.argv) > 2 and sys.argv[2] == "crlf" else "\n"
lines = ["[Time]", "hour=23", "minute=59", "ExitTimer=30"]
size, n = 0, 0
while size < 10 * 1000 * 1000:
    n += 1
    block = [f"[Program{n:05d}]"] + [f"Entry{k:02d}=C:\\Program Files\\Tools{n:05d}\\data\\file{k:02d}.dat"
                                      for k in range(20)]
    size += sum(len(x) + len(end) for x in block)
    lines += block
lines += ["[Option]", "mode1=1", "mode2=1"]
with open(path, "w", newline="") as f:
    f.write(end.join(lines) + end)
