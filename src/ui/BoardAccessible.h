#pragma once

#include <QAccessibleWidget>
#include <vector>

class BoardWindow;

// The board to assistive tools: its child widgets as usual, and what it
// paints itself (the cells, the ticket-number labels, the stop-name strip and
// the stop lamp), each a static text of its own named by what it shows.
class BoardAccessible : public QAccessibleWidget {
  public:
    explicit BoardAccessible(BoardWindow& board);

    // Answers for every board window from now on.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

  private:
    QAccessibleInterface* part(int index) const;

    BoardWindow& board_;
    // Made at first asking; the cache holds them.
    mutable std::vector<QAccessible::Id> parts_;
};
