#pragma once

#include <QString>
#include <mutex>

// A shared library opened the first time one of its functions is wanted, so
// that a start-up that never needs it neither maps nor relocates it. It is
// opened once per process and kept open: its functions stay valid until exit.
class LibraryOnDemand {
  public:
    // soname: the name the dynamic loader looks for, as libzint.so.2.12.
    explicit LibraryOnDemand(const char* soname) : soname_(soname) {}
    LibraryOnDemand(const LibraryOnDemand&) = delete;
    LibraryOnDemand& operator=(const LibraryOnDemand&) = delete;

    // Opens it at the first call (thread-safe); false when it cannot be opened.
    bool load();
    // Sets the function of that name; false (and whyNot() says so) when it is missing.
    template <class Function>
    bool resolve(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(address(name));
        return function != nullptr;
    }
    // Which library could not be opened or lacked a function, and why.
    QString whyNot() const;

  private:
    void* address(const char* name);

    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    QString error_;
};

// A table of one library's functions under their own names, filled all or none:
//   #define ZINT_FUNCTIONS(F) F(ZBarcode_Create) F(ZBarcode_Delete)
//   MILNEA_LIBRARY_TABLE(Zint, "libzint.so.2.12", ZINT_FUNCTIONS)
//   if (const Zint* z = functionsOf<Zint>()) z->ZBarcode_Create();
#define MILNEA_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define MILNEA_RESOLVE_FUNCTION(name) &&library.resolve(this->name, #name)
#define MILNEA_LIBRARY_TABLE(Table, sonameText, FUNCTIONS)            \
    struct Table {                                                    \
        static constexpr const char* soname = sonameText;             \
        FUNCTIONS(MILNEA_FUNCTION_POINTER)                            \
        bool resolve(LibraryOnDemand& library) {                      \
            return library.load() FUNCTIONS(MILNEA_RESOLVE_FUNCTION); \
        }                                                             \
    };

// The table, filled at the first call from any thread; nullptr when the
// library or one of its functions is missing, with the reason in *whyNot.
template <class Table>
const Table* functionsOf(QString* whyNot = nullptr) {
    static LibraryOnDemand library(Table::soname);
    static const Table* const table = [] {
        static Table t;
        return t.resolve(library) ? &t : nullptr;
    }();
    if (!table && whyNot) *whyNot = library.whyNot();
    return table;
}
