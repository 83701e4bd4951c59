#pragma once

#include <QByteArray>
#include <QString>

class QDateTime;

// The person's subscriptions as the service exported them: the OPML file's bytes as received
// and the name proposed for saving them.
struct OPMLExport {
    QByteArray data;
    QString filename;

    // The export carried by an answer's `body`, named by its `contentDisposition` header (empty
    // when there was none), else by the default name for `now`. Throws APIError::decoding when
    // the body is empty or not a whole OPML document (an error page or envelope sent with a
    // success status, a cut transfer), so that it is never saved as the person's file.
    static OPMLExport read(QByteArray body, const QByteArray& contentDisposition, const QDateTime& now);
};
