#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items left to right in insertion order and starts a new row when
// the next item would pass the right edge. Every item gets exactly its size
// hint; the items of a row share its top edge. A negative spacing is left to
// the parent widget's style (or the parent layout's spacing).
class u_FlowLayout : public QLayout
{
public:
    u_FlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit u_FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~u_FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    int horizontalSpacing() const;
    int verticalSpacing() const;
    void setHorizontalSpacing(int pixels);
    void setVerticalSpacing(int pixels);

    // Takes the widget's item out (deleting the item, not the widget) and
    // schedules the widget's deletion; a widget not in the layout is left
    // alone.
    void removeWidget(QWidget* widget);

private:
    int placeItems(const QRect& rect, bool measureOnly) const;
    int defaultSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem*> items;
    int hSpace;
    int vSpace;
};
