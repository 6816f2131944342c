// The program's two forms made as its entry makes them, with every message
// box answered from the keyboard; destroyed again at the end of a test.
#pragma once

#include "support.h"

#include "Unit1.h"
#include "Unit2.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

struct RunningProgram {
    RunningProgram() : boxes(std::make_unique<BoxAnswerer>())
    {
        toolkit::Application->CreateForm(Form1);
        toolkit::Application->CreateForm(Form2);
        Form1->Show();
    }
    ~RunningProgram()
    {
        boxes.reset();
        toolkit::Application->ReleaseForms();
    }

    // What the message boxes showed, the instruction first.
    std::unique_ptr<BoxAnswerer> boxes;

    // The main window's answers, 0 "Да" to 2 "Нет", and Next.
    static QRadioButton* Answer(int position)
    {
        return qobject_cast<QRadioButton*>(Form1->RadioGroup1->Native()->buttons->button(position));
    }
    static QPushButton* Next() { return qobject_cast<QPushButton*>(WidgetOf(Form1->Button1)); }
    // The text the main window's question box shows.
    static std::string ShownQuestion()
    {
        return qobject_cast<QPlainTextEdit*>(WidgetOf(Form1->Memo1))->toPlainText().toStdString();
    }
};
