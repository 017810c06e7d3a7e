// python3-dbusmock's logind template on the private system bus, with the
// calls it recorded and errors it can be told to raise.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace testbus {

class LogindMock {
public:
    // parametersJson: the template's parameters, e.g. {"CanPowerOff": "no"}.
    explicit LogindMock(const QString& parametersJson = "{}");
    ~LogindMock();
    LogindMock(const LogindMock&) = delete;
    LogindMock& operator=(const LogindMock&) = delete;

    bool Running() const;
    // The names of every manager method called, in order.
    QStringList CalledMethods() const;
    // The arguments of each call of one method.
    std::vector<QVariantList> CallsOf(const QString& method) const;
    // From now on the method runs this Python code (dbusmock's AddMethod).
    void MakeRun(const QString& method, const QString& inSignature, const QString& outSignature,
                 const QString& code);
    // From now on the method raises this D-Bus error.
    void MakeRaise(const QString& method, const QString& inSignature, const QString& outSignature,
                   const QString& errorName, const QString& message);
    void EmitPrepareForShutdown(bool start);

private:
    QProcess process_;
};

}  // namespace testbus
