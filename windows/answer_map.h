// The picture of an answer drawn to the widget's size: the places, the
// covering circle around each chosen centre, each client joined to its
// nearest centre, the deciding clients marked. The geometry comes from the
// model (answer_picture.h); the widget only scales and draws it, and exports
// the same drawing as PNG and SVG.
#pragma once

#include "answer_picture.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

class AnswerMap : public QWidget {
    Q_OBJECT
public:
    explicit AnswerMap(QWidget* parent = nullptr);

    // The picture and its description in words; no picture: a hint instead.
    void SetPicture(std::optional<gms::AnswerGeometry> picture, const QString& description);
    [[nodiscard]] const std::optional<gms::AnswerGeometry>& Picture() const { return picture_; }

    // Where place `index` stands when the picture is drawn into `area`.
    [[nodiscard]] QPointF PlaceAt(int index, const QRectF& area) const;
    // The radius of the covering circles when drawn into `area`.
    [[nodiscard]] double RadiusIn(const QRectF& area) const;

    // Draws into the area with the widget's palette and font.
    void Draw(QPainter& painter, const QRectF& area) const;

    // Exports the drawing at the widget's size; false when the file cannot be written.
    [[nodiscard]] bool SavePng(const QString& path) const;
    [[nodiscard]] bool SaveSvg(const QString& path) const;

    // The colours of the drawing on the widget's palette.
    [[nodiscard]] QColor CentreColour() const;
    [[nodiscard]] QColor DecidingColour() const;

    [[nodiscard]] QSize sizeHint() const override { return {640, 480}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {200, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The scale and the offset that fit the picture's box into the area, equal in x and y.
    [[nodiscard]] double Scale(const QRectF& area) const;

    std::optional<gms::AnswerGeometry> picture_;
};
