#pragma once
// KXSQLInnermostScope<Collector>: the base of an object that, while it lives, is the innermost
// of its kind; instances nest and each puts back the one it hid when it ends. Collector names the
// slot as a private static `Collector*& Innermost()` (the base is its friend) defined in its own
// source file, so that the slot lives there, as one copy in whatever links that file.

template <class Collector> class KXSQLInnermostScope
{
public:
    KXSQLInnermostScope(const KXSQLInnermostScope&) = delete;
    KXSQLInnermostScope& operator=(const KXSQLInnermostScope&) = delete;

protected:
    KXSQLInnermostScope() : m_outer(Collector::Innermost())
    {
        Collector::Innermost() = static_cast<Collector*>(this);
    }
    ~KXSQLInnermostScope() { Collector::Innermost() = m_outer; }
    // The one this instance hid (nil for the outermost), for a collector that looks past it.
    Collector* Outer() const { return m_outer; }

private:
    Collector* m_outer;
};
