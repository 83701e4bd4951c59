#pragma once

#include <QObject>
#include <QString>

class QSplitter;
class QTimer;

// Keeps a splitter's divider positions in the user defaults under its autosave name: restores
// them when created (when saved before) and saves them shortly after the person moves a
// divider.
class SplitterAutosave : public QObject {
    Q_OBJECT
public:
    SplitterAutosave(QSplitter* splitter, QString name);

    void save();

private:
    QSplitter* m_splitter;
    QString m_name;
    QTimer* m_saveSoon;
};
