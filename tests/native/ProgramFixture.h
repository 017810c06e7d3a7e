// A fresh simulated machine for each test, and a few ways to look at the
// running program.
#pragma once
#include <gtest/gtest.h>
#include "Sim.h"
#include "harness/Program.h"
#include "SysUtils.h"
#include "window/Form1.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }

    // Runs Velmora with the arguments; `user` acts inside its message loop.
    int Run(const AnsiString& arguments, std::function<void()> user) {
        return harness::RunProgram(arguments, std::move(user));
    }
    int Run(std::function<void()> user) { return Run("", std::move(user)); }

    static sim::World& W() { return sim::world(); }

    // The settings file as the sim's disk holds it.
    static std::string Settings() { return sim::ReadFile(harness::SettingsPath()); }
    static void WriteSettings(const std::string& text) { sim::WriteFile(harness::SettingsPath(), text); }

    // Quits the way the user does, with "ソフトの終了".
    static void Quit() { sim::Click(Form1->BitBtn3); }

    // Arms with "設定終了".
    static void Arm() { sim::Click(Form1->BitBtn1); }

    // Countdown mode with that many minutes typed in.
    static void Countdown(int minutes) {
        sim::Click(Form1->RadioButton4);
        sim::Type(Form1->ExitTimer, IntToStr(minutes));
    }
    // Clock mode aimed at the sim's current hour and minute: the first tick fires.
    static void ClockAtNow() {
        sim::Click(Form1->RadioButton3);
        sim::Type(Form1->hour, IntToStr(sim::LocalTime().wHour));
        sim::Type(Form1->minute, IntToStr(sim::LocalTime().wMinute));
    }
    // Shuts down without asking first.
    static void NoQuestion() { sim::Click(Form1->RadioButton2); }

    static const sim::MessageBoxCall& LastBox() { return W().messageBoxes.back(); }
};
