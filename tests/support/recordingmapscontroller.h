#pragma once

#include "imapscontroller.h"

#include <QSize>
#include <QStringList>

#include <memory>

// A maps controller that records what it is asked, with a test picker whose answer the test
// sets beforehand: accepted with a position and zoom, or cancelled.
class RecordingMapsController final : public OSMaps::IMapsController
{
public:
    struct Answer
    {
        bool accept = true;
        double longitude = 0;
        double latitude = 0;
        int zoom = 0;
    };

    // Calls in order: "goTo <lon> <lat>", "picker <w>x<h>" (made and run, with its size).
    QStringList calls;
    Answer answer;
    bool pickerAvailable = true;

    void goTo(double longitude, double latitude) override
    {
        calls.append(QStringLiteral("goTo %1 %2").arg(longitude).arg(latitude));
    }
    bool canPickPosition() const override { return pickerAvailable; }
    std::unique_ptr<OSMaps::IPositionPicker> createPositionPicker(QWidget *) override
    {
        if (!pickerAvailable)
            return nullptr;
        return std::unique_ptr<OSMaps::IPositionPicker>(new Picker(this));
    }

private:
    class Picker final : public OSMaps::IPositionPicker
    {
    public:
        explicit Picker(RecordingMapsController *owner) : m_owner(owner) {}
        void resize(int width, int height) override { m_size = QSize(width, height); }
        bool exec() override
        {
            m_owner->calls.append(
                QStringLiteral("picker %1x%2").arg(m_size.width()).arg(m_size.height()));
            return m_owner->answer.accept;
        }
        double longitude() const override { return m_owner->answer.longitude; }
        double latitude() const override { return m_owner->answer.latitude; }
        int zoom() const override { return m_owner->answer.zoom; }

    private:
        RecordingMapsController *m_owner;
        QSize m_size;
    };
};
