#pragma once

#include <QString>
#include <exception>
#include <string>

// The one failure type of the program: the number that the operator's
// messages show (53 file not found, 6 overflow, ...) and a Japanese description.
class Failure : public std::exception {
  public:
    enum Number : int {
        Overflow = 6,
        OutOfMemory = 7,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        BadFileName = 52,
        FileNotFound = 53,
        DeviceIoError = 57,
        DiskFull = 61,
        InputPastEndOfFile = 62,
        PathFileAccessError = 75,
        InvalidPropertyValue = 380,
        InvalidPicture = 481,
    };

    Failure(int number, QString description);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

    // The standard description of a failure number.
    static QString standardDescription(int number);

    static Failure overflow() { return make(Overflow); }
    static Failure subscriptOutOfRange() { return make(SubscriptOutOfRange); }
    static Failure typeMismatch() { return make(TypeMismatch); }
    static Failure badFileName() { return make(BadFileName); }
    static Failure fileNotFound() { return make(FileNotFound); }
    static Failure invalidPropertyValue() { return make(InvalidPropertyValue); }
    static Failure invalidPicture() { return make(InvalidPicture); }
    static Failure make(int number) { return Failure(number, standardDescription(number)); }

  private:
    int number_;
    QString description_;
    std::string what_;
};
