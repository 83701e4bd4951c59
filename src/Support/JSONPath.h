#pragma once

#include <QString>

// Where a value sits in its document ("items[2].id"). Kept in parts and written out only when
// asked, mostly for an error: reading a record's members then costs no text.
class JSONPath {
public:
    JSONPath() = default;
    explicit JSONPath(QString text);

    JSONPath member(const QString& key) const;
    JSONPath element(qsizetype index) const;
    // The same path kept as one text: the paths of many elements made from it then share it
    // instead of each writing it out again.
    JSONPath joined() const;
    QString text() const;

private:
    // The path is `m_container`, then "[m_index]" when m_index >= 0, then "." and `m_key`
    // when the key is set.
    QString m_container;
    qsizetype m_index = -1;
    QString m_key;
    bool m_hasKey = false;
};
