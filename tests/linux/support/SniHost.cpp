/*
 * Runs the host script as a child process and turns each request into a blocking D-Bus call to its
 * control object. Starting and stopping both wait for the watcher's name to appear or go, so a
 * test can restart the host and rely on the bus matching. Failed calls become exceptions, while
 * replies are unpacked into Qt types or, for menus, parsed from JSON text.
 */
#include "SniHost.h"
#include "PrivateBuses.h"
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {
const char* const kWatcher = "org.kde.StatusNotifierWatcher";
}

namespace testbus {

SniHost::SniHost(bool start, bool hostRegistered) : hostRegistered_(hostRegistered) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    if (start) Start();
}

SniHost::~SniHost() { Stop(); }

void SniHost::Start() {
    QStringList arguments{ScriptDir() + "/sni_host.py"};
    if (!hostRegistered_) arguments << "--no-host";
    process_.start("/usr/bin/python3", arguments);
    // The wait also ends when the child dies, so a script that fails at once is reported without
    // the full timeout.
    if (!WaitUntil([&] { return HasOwner(SessionBus(), kWatcher) || process_.state() == QProcess::NotRunning; }) ||
        !HasOwner(SessionBus(), kWatcher))
        throw std::runtime_error("the notification-area host did not start");
}

void SniHost::Stop() {
    // Makes a second stop harmless, as when a test stops the host and the destructor then runs.
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
    // A Start() that follows must not find the old owner's name and return before the new host is
    // up.
    WaitUntil([] { return !HasOwner(SessionBus(), kWatcher); }, 5000);
}

QList<QVariant> SniHost::Call(const char* method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, "/Control", "org.velmora.test.Host", method);
    call.setArguments(arguments);
    // The host calls back into this process while it answers: keep the loop running.
    QDBusMessage reply = SessionBus().call(call, QDBus::BlockWithGui, 15000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw std::runtime_error(("host " + QString(method) + ": " + reply.errorName() + ": " + reply.errorMessage())
                                     .toStdString());
    return reply.arguments();
}

std::pair<QString, QList<int>> SniHost::IconOffered(unsigned item) {
    const QList<QVariant> reply = Call("IconOffered", {item});
    // The widths arrive as a D-Bus array still to be unpacked, hence the cast; value() gives an
    // empty variant if the reply is short.
    return {reply.value(0).toString(), qdbus_cast<QList<int>>(reply.value(1))};
}

QStringList SniHost::Items() { return Call("Items", {}).value(0).toStringList(); }

QString SniHost::ToolTipTitle(unsigned item) { return Call("ToolTipTitle", {item}).value(0).toString(); }

// The item comes last here so that it can default to 0, but first in the call to the host.
void SniHost::Activate(int x, int y, unsigned item) { Call("Activate", {item, x, y}); }

void SniHost::ContextMenu(int x, int y, unsigned item) { Call("ContextMenu", {item, x, y}); }

std::vector<HostMenuEntry> SniHost::MenuLayout(unsigned item) { return Entries("MenuLayout", item); }

std::vector<HostMenuEntry> SniHost::FollowedMenu(unsigned item) { return Entries("FollowedMenu", item); }

std::vector<HostMenuEntry> SniHost::Entries(const char* method, unsigned item) {
    // Text that is not a JSON array gives an empty list, so callers check the size before they
    // index.
    const QJsonArray list = QJsonDocument::fromJson(Call(method, {item}).value(0).toString().toUtf8()).array();
    std::vector<HostMenuEntry> entries;
    for (const QJsonValue& value : list) {
        QJsonObject o = value.toObject();
        // A missing key reads as 0, false or empty text, not as the defaults of HostMenuEntry.
        entries.push_back({o["id"].toInt(), o["label"].toString(), o["enabled"].toBool(), o["visible"].toBool(),
                           o["type"].toString()});
    }
    return entries;
}

void SniHost::MenuEvent(int id, unsigned item) { Call("MenuEvent", {item, id}); }

}  // namespace testbus
