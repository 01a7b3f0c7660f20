/*
 * Formats the German texts of the download display (size, percentage, status line, time left) and
 * judges whether a download has fallen below a minimum pace; each function works only on its
 * arguments.
 */
#include "update/download_progress.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace lexora {

QString downloadSize(qint64 bytes)
{
    static const char *const units[] = {"Byte", "KB", "MB", "GB", "TB"};
    double v = double(bytes);
    int k = 0;
    // k can reach 5 only for at least 1024 TB. The division that step made is undone below, so the
    // value stays in TB: 2048 TB shows as "2048 TB".
    while (v >= 1024 && k < 5) {
        v /= 1024;
        ++k;
    }
    if (k == 5) {
        v *= 1024;
        k = 4;
    }
    // Precision is one more significant digit than the rounded value has places. For 1536, v is
    // 1.5, the rounded value 2 has 1 place, so 2 digits give "1,5".
    const int places = int(QString::number(std::llround(v)).size());
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(v, 'g', places + 1) + u' ' + QLatin1String(units[k]);
}

QString downloadPercent(qint64 received, qint64 total)
{
    return QString::number(std::llround(double(received) / double(total) * 100))
           + QStringLiteral(" %");
}

QString downloadStatus(qint64 received, qint64 total)
{
    return downloadSize(received) + QStringLiteral(" von ") + downloadSize(total)
           + QStringLiteral(" gedownloadet");
}

QString downloadTimeLeft(qint64 received, qint64 total, qint64 elapsedMsecs)
{
    if (received <= 0)
        return {};
    // Remaining time is elapsed × (total/received − 1). For 1 of 4 MB after 10 s, that is 3 × 10 =
    // 30 s.
    const double remaining = (double(total) / double(received) - 1) * double(elapsedMsecs) / 1000;
    // Clamped at 0 for when more than total has arrived.
    const qint64 seconds = std::max<qint64>(0, std::llround(remaining));
    return QStringLiteral("verbleibende Zeit: %1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool downloadTooSlow(qint64 received, qint64 elapsedMsecs, const DownloadPace &pace)
{
    // In milliseconds: the grace time and what the bytes received would take at the minimum rate.
    const double allowed = double(pace.graceMsecs)
                           + double(received) * 1000.0 / double(std::max<qint64>(1, pace.minBytesPerSecond));
    // With the defaults, 40 KiB received may take up to 60 s + 10 s = 70 s.
    return double(elapsedMsecs) > allowed;
}

} // namespace lexora
