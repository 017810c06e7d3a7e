// A fresh simulated machine for each test, and a few ways to look at the
// running program.
#pragma once
#include <gtest/gtest.h>
#include "Sim.h"
#include "window/Form1.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }

    // Runs Velmora with the arguments; `user` acts inside its message loop.
    int Run(const AnsiString& arguments, std::function<void()> user) {
        return sim::RunProgram(arguments, std::move(user));
    }
    int Run(std::function<void()> user) { return Run("", std::move(user)); }

    static sim::World& W() { return sim::world(); }

    // The settings file as the sim's disk holds it.
    static std::string Settings() { return sim::ReadFile(sim::SettingsPath()); }
    static void WriteSettings(const std::string& text) { sim::WriteFile(sim::SettingsPath(), text); }

    // Quits the way the user does, with "ソフトの終了".
    static void Quit() { sim::Click(Form1->BitBtn3); }

    // Arms with "設定終了".
    static void Arm() { sim::Click(Form1->BitBtn1); }

    static const sim::MessageBoxCall& LastBox() { return W().messageBoxes.back(); }
};
