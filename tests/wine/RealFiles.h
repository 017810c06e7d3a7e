// A folder of our own under the system's temporary folder for tests on real
// files, with a Japanese name so every path goes through the code page 932
// conversions. Files are made fresh (the system may keep files it has read,
// so a name is never used twice) and removed with the folder.
#pragma once
#include "services/Files.h"
#include "Text_win.h"
#include "Windows_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class RealFiles : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, static_cast<DWORD>(MAX_PATH));
        AnsiString base = win32::NarrowPath(win32::WideString(temp, n));
        if (base.back() != '\\') base += '\\';
        static int folders = 0;
        dir_ = base + "ベルモラ 設定 " + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++folders) + "\\";
        ASSERT_TRUE(::CreateDirectoryW(win32::Widen(dir_).c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS)
            << dir_;
    }

    void TearDown() override {
        for (const AnsiString& name : FolderEntries()) {
            win32::WideString wide = win32::Widen(dir_ + name);
            ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(wide.c_str());
        }
        ::RemoveDirectoryW(win32::Widen(dir_).c_str());
    }

    // A file that did not exist before in this process, holding bytes.
    AnsiString NewFile(const std::string& bytes, const AnsiString& name = "") {
        AnsiString path = dir_ + (name.empty() ? "設定" + std::to_string(++made_) + ".ini" : name);
        WriteBytes(path, bytes);
        return path;
    }

    static void WriteBytes(const AnsiString& path, const std::string& bytes) {
        std::FILE* f = sys::OpenFile(path, "wb");
        ASSERT_NE(f, nullptr) << path;
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        EXPECT_EQ(std::fclose(f), 0);
    }

    static std::string ReadBytes(const AnsiString& path) {
        std::FILE* f = sys::OpenFile(path, "rb");
        if (!f) return "<cannot open " + path + ">";
        std::string bytes;
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
        std::fclose(f);
        return bytes;
    }

    // The names in the folder, in the system's order.
    std::vector<AnsiString> FolderEntries() const {
        std::vector<AnsiString> names;
        WIN32_FIND_DATAW found;
        HANDLE h = ::FindFirstFileW(win32::Widen(dir_ + "*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            win32::WideString name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(win32::Narrow(name));
        } while (::FindNextFileW(h, &found));
        ::FindClose(h);
        return names;
    }

    AnsiString dir_;
    int made_ = 0;
};
