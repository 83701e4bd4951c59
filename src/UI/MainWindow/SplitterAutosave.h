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

    const QString& name() const { return m_name; }
    // Whether positions were saved in an earlier run.
    bool restored() const { return m_restored; }
    void save();

private:
    QSplitter* m_splitter;
    QString m_name;
    QTimer* m_saveSoon;
    bool m_restored = false;
};
