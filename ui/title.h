// The program's title, in one place for the program and its Windows
// resources (which the resource compiler reads as C).
#ifndef SOCIABILITY_TITLE_H
#define SOCIABILITY_TITLE_H

#define TITLE_TEXT "Оценка уровня общительности (тест Н.Ю.Варгунцева)"

#endif
