#pragma once

#include <vector>

// The heights of a list's rows, one after another, and where each row starts. Rows come in
// with a guessed height (the mean of the rows measured so far) and are measured one by one
// when they come near the screen, so that adding rows, or measuring one, never visits the
// rest of the list's text.
class RowStack {
public:
    // The height a row is guessed at before any row of the list was measured.
    explicit RowStack(int firstGuess);

    int count() const { return int(m_heights.size()); }
    int top(int row) const { return m_tops[size_t(row)]; }
    int height(int row) const { return m_heights[size_t(row)]; }
    int bottom(int row) const { return m_tops[size_t(row) + 1]; }
    int total() const { return m_tops.back(); }
    bool isMeasured(int row) const { return m_measured[size_t(row)]; }
    // The row that covers `y`: -1 above the first row or below the last.
    int rowAt(int y) const;

    // `count` rows, every one guessed like the rows measured until now.
    void reset(int count);
    // `count` guessed rows before row `first`.
    void insert(int first, int count);
    void remove(int first, int count);
    // Every row is to be measured again; the heights it had stand in until then.
    void forgetMeasures();
    // Gives `row` its measured height, and returns by how much it grew.
    int measure(int row, int height);

private:
    int guess() const;
    // Where each row starts, again, from `row` on.
    void restack(int row);

    // The guess while no row is measured: the one given, later the mean of the last measures.
    int m_firstGuess;
    std::vector<int> m_heights;
    std::vector<bool> m_measured;
    // One more than rows: the last is the bottom of the last row.
    std::vector<int> m_tops { 0 };
    long long m_measuredSum = 0;
    int m_measuredCount = 0;
};
