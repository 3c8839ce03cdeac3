#include "settings/SettingsLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

SettingsLock::SettingsLock(const QString& settingsFile) {
    if (settingsFile.isEmpty()) return;
    const QString name = lockFileName(settingsFile);
    // The configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(name).absolutePath());
    lock_ = std::make_unique<QLockFile>(name);
    // A run may last for days: only a dead owner makes a lock stale, never its age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        state_ = State::Held;
    else if (lock_->error() == QLockFile::LockFailedError)
        state_ = State::InUse;
}

SettingsLock::~SettingsLock() = default;

QString SettingsLock::lockFileName(const QString& settingsFile) {
    const QFileInfo info(settingsFile);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".lock"));
}

QString SettingsLock::inUseQuestion(const QString& settingsFile) {
    return QStringLiteral(
               "設定ファイル %1 は、\n"
               "すでに起動しているもう一つのミルネアが使っています。\n\n"
               "読み取り専用で起動しますか？\n"
               "読み取り専用では終了時に設定を保存しません。\n"
               "「いいえ」を選ぶと起動しません。")
        .arg(QDir::toNativeSeparators(settingsFile));
}
