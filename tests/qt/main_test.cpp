// The backend tier's start: Qt as the program starts it, then the class
// library's application object, then the tests.
#include "Application_qt.h"
#include "Forms.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qtbackend::StartApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application;
    application.Initialize();
    application.SetTitle("テスト");
    return RUN_ALL_TESTS();
}
