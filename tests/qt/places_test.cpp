// Where the Linux build finds the files installed with it, for each way it
// can lie on disk: a build, an installation in a prefix, a link to it.
#include "desktop/InstalledFiles_qt.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Make(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(InstalledFiles, BesideTheExecutableFirstThenThePrefixsShareFolderFoundFromTheRealPath) {
    const struct {
        const char* layout;
        std::vector<const char*> files;    // made empty under a fresh folder
        std::vector<const char*> links;    // pairs: link, target
        const char* executable;
        const char* found;
    } cases[] = {
        {"installed in a prefix",
         {"usr/bin/velmora", "usr/share/velmora/Velmora.html"}, {}, "usr/bin/velmora", "usr/share/velmora/"},
        {"a build, or a folder copied whole",
         {"build/bin/velmora", "build/bin/Velmora.html"}, {}, "build/bin/velmora", "build/bin/"},
        {"a page beside it wins over the prefix's",
         {"usr/bin/velmora", "usr/bin/Velmora.html", "usr/share/velmora/Velmora.html"}, {},
         "usr/bin/velmora", "usr/bin/"},
        {"started through a link from another prefix",
         {"opt/velmora/bin/velmora", "opt/velmora/share/velmora/Velmora.html", "home/share/velmora/Velmora.html"},
         {"home/bin/velmora", "../../opt/velmora/bin/velmora"}, "home/bin/velmora", "opt/velmora/share/velmora/"},
        {"only another program's share folder",
         {"usr/bin/velmora", "usr/share/other/Velmora.html"}, {}, "usr/bin/velmora", "usr/bin/"},
        {"no page anywhere: the folder beside, for the message to name",
         {"usr/bin/velmora"}, {}, "usr/bin/velmora", "usr/bin/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/";
        for (const char* file : c.files) Make(root + file);
        for (std::size_t i = 0; i + 1 < c.links.size(); i += 2) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(root + c.links[i]).path()));
            ASSERT_TRUE(QFile::link(c.links[i + 1], root + c.links[i]));
        }
        EXPECT_EQ(qtbackend::InstalledFilesFolder((root + c.executable).toStdString(), "velmora", "Velmora.html"),
                  (root + c.found).toStdString());
    }
    // No executable known (the system would not say): no folder either.
    EXPECT_EQ(qtbackend::InstalledFilesFolder("", "velmora", "Velmora.html"), "");
}

}  // namespace
