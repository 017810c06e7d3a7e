"""The files of an installed Velmora for Linux, under its prefix, with their modes.

Every file an install or the package holds is here, and nothing else may be.
"""

APP_ID = "jp.example.velmora"
ICON_SIZES = (16, 32, 48, 64, 256)
# The pixel map each icon size is made from.
ICON_MAPS = {16: "app-16", 32: "app-32", 48: "app-16", 64: "app-32", 256: "app-32"}

FILES = {
    "bin/velmora": 0o755,
    "share/velmora/Velmora.html": 0o644,
    f"share/applications/{APP_ID}.desktop": 0o644,
    f"share/metainfo/{APP_ID}.metainfo.xml": 0o644,
    "share/man/man1/velmora.1.gz": 0o644,
    "share/doc/velmora/copyright": 0o644,
    "share/doc/velmora/changelog.gz": 0o644,
}
FILES.update({f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png": 0o644 for n in ICON_SIZES})
