// The backend tier's start: Qt as the program starts it, then the class
// library's application object, then the tests.
#include "Application_qt.h"
#include "Forms.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A program of the tests' own: nothing here is installed under its names.
    qtbackend::ProgramIdentity program;
    program.name = QStringLiteral("VelmoraBackendTest");
    program.desktopId = QStringLiteral("jp.example.velmora-backend-test");
    program.entryIcon = program.desktopId;
    program.folder = "velmora-backend-test";
    program.helpPage = "VelmoraBackendTest.html";
    program.busyReason = QStringLiteral("Testing");
    qtbackend::StartApplication(argc, argv, program);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application;
    application.Initialize();
    application.SetTitle("テスト");
    return RUN_ALL_TESTS();
}
