#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/OptionsModel.h"
#include "support/TestServices.h"
#include "ui/BoardWindow.h"

// A board with fake services; drags are recorded instead of handed to the
// window system, which the offscreen platform does not have.
class RecordingBoard : public BoardWindow {
  public:
    using BoardWindow::BoardWindow;
    int systemDrags = 0;
    bool systemDragWorks = false;

  protected:
    bool startSystemDrag() override {
        ++systemDrags;
        return systemDragWorks;
    }
};

class BoardTest : public ::testing::Test {
  protected:
    FakeServices fakes;
    OptionsModel options{fakes.clock};
    RecordingBoard board{options, fakes.ports()};
};
