/*
 * Shows one desktop notice at a time through the session's notification server. Show first asks
 * for the server's capabilities; the reply leads to Notify, which sends the notice and keeps the
 * number the server gives it. That number ties the rest together: it makes the next notice replace
 * this one, and it filters the server's signals, which arrive for other programs' notices too.
 * Both replies are checked against the count of Show calls, so a late one changes nothing.
 */
#include "Notification_qt.h"
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";
// A server that has not answered by then is taken as none.
constexpr int kAnswerMs = 5000;

// The picture as the server takes it in the "image-data" hint: rows of
// RGBA bytes with their sizes, (iiibiiay).
struct ImageData {
    int width = 0, height = 0, rowBytes = 0;
    bool alpha = true;
    int bitsPerSample = 8, channels = 4;
    QByteArray bytes;
};

// The order and types written here form the (iiibiiay) signature; reading must follow the same
// order.
QDBusArgument& operator<<(QDBusArgument& out, const ImageData& image) {
    out.beginStructure();
    out << image.width << image.height << image.rowBytes << image.alpha << image.bitsPerSample << image.channels
        << image.bytes;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ImageData& image) {
    in.beginStructure();
    in >> image.width >> image.height >> image.rowBytes >> image.alpha >> image.bitsPerSample >> image.channels >>
        image.bytes;
    in.endStructure();
    return in;
}

ImageData ImageDataOf(const QImage& picture) {
    // Fixes the byte order as R, G, B, A whatever the picture's format, matching the four channels
    // of 8 bits set as defaults.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    ImageData image;
    image.width = rgba.width();
    image.height = rgba.height();
    image.rowBytes = static_cast<int>(rgba.bytesPerLine());
    // Copies the pixels, since rgba ends with this function. A 48 by 48 picture has rows of 192
    // bytes, 9216 bytes in all.
    image.bytes = QByteArray(reinterpret_cast<const char*>(rgba.constBits()), static_cast<int>(rgba.sizeInBytes()));
    return image;
}

}  // namespace

// Lets a QVariant carry the struct; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ImageData)

namespace qtbackend {

const char* const DesktopNotice::kActionKey = "reset";

DesktopNotice::DesktopNotice(const QDBusConnection& bus, std::function<void()> onAction, QObject* parent)
    : QObject(parent), bus_(bus), onAction_(std::move(onAction)) {
    // QtDBus can marshal the struct inside the hints only once its operators are registered, so
    // this comes before any Notify.
    qDBusRegisterMetaType<ImageData>();
    if (!bus_.isConnected()) return;
    bus_.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(ActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(NotificationClosed(uint, uint)));
}

void DesktopNotice::Show(const NoticeContent& content) {
    if (!bus_.isConnected()) return;
    const quint64 request = ++requests_;
    // Whether it puts buttons on notices decides whether ours gets one.
    QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities");
    // As a child of this object, the watcher goes with it, and no answer reaches a destroyed
    // notice.
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kAnswerMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, content, request](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        QDBusPendingReply<QStringList> capabilities = *call;
        // A failed capabilities call ends the attempt here: Notify is not sent.
        if (request != requests_ || capabilities.isError()) return;
        Notify(content, capabilities.value().contains("actions"));
    });
}

void DesktopNotice::Notify(const NoticeContent& content, bool withButton) {
    QStringList actions;
    // Actions are a flat list of pairs, the key first and then the label shown to the user.
    if (withButton && !content.action.isEmpty()) actions << kActionKey << content.action;
    QVariantMap hints;
    // The server expects urgency as a single byte, so the type is given explicitly; a plain 1
    // would travel as an int.
    hints.insert("urgency", QVariant::fromValue<uchar>(1));  // normal: it goes by itself
    // Of no use once its minute is over: not kept among the server's old notices.
    hints.insert("transient", true);
    if (!content.image.isNull()) hints.insert("image-data", QVariant::fromValue(ImageDataOf(content.image)));
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // The second argument names the notice to replace; 0 asks for a new one.
    notify.setArguments({content.from, shownId_, QString(), content.title, content.text, actions, hints, kShownMs});
    const quint64 request = requests_;
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(notify, kAnswerMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        QDBusPendingReply<uint> id = *call;
        if (request == requests_ && !id.isError()) shownId_ = id.value();
    });
}

void DesktopNotice::ActionInvoked(uint id, const QString& key) {
    // shownId_ is 0 while no notice is up, so an id of 0 must not count as a match.
    if (id != 0 && id == shownId_ && key == kActionKey && onAction_) onAction_();
}

void DesktopNotice::NotificationClosed(uint id, uint) {
    // Gone: the next notice is a new one, not a replacement.
    if (id == shownId_) shownId_ = 0;
}

}  // namespace qtbackend
