#pragma once

#include <QList>
#include <QString>

#include <memory>

// The keyed collection every record list of the program uses: elements in
// insertion order, found by a 1-based position or by a text key compared
// without regard to letter case. Looking up what is not there gives nullptr,
// never an error; adding a key that is present is refused.
template <typename T>
class KeyedCollection
{
public:
    using Pointer = std::shared_ptr<T>;

    // Appends `item` under `key` and returns it; nullptr (and no change)
    // when the key is already present or the item is empty.
    Pointer Add(Pointer item, const QString& key)
    {
        if (!item || indexOf(key) >= 0)
            return nullptr;
        mEntries.append({key.toCaseFolded(), item});
        return item;
    }

    Pointer Item(int position) const
    {
        if (position < 1 || position > mEntries.size())
            return nullptr;
        return mEntries.at(position - 1).item;
    }

    Pointer Item(const QString& key) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : mEntries.at(i).item;
    }

    int Count() const { return int(mEntries.size()); }

    bool Remove(int position)
    {
        if (position < 1 || position > mEntries.size())
            return false;
        mEntries.removeAt(position - 1);
        return true;
    }

    bool Remove(const QString& key)
    {
        const qsizetype i = indexOf(key);
        if (i < 0)
            return false;
        mEntries.removeAt(i);
        return true;
    }

    // The elements in order, as a snapshot: removing elements while walking
    // it does not disturb the walk.
    QList<Pointer> NewEnum() const
    {
        QList<Pointer> items;
        items.reserve(mEntries.size());
        for (const auto& entry : mEntries)
            items.append(entry.item);
        return items;
    }

private:
    struct Entry {
        QString foldedKey;
        Pointer item;
    };

    qsizetype indexOf(const QString& key) const
    {
        const QString folded = key.toCaseFolded();
        for (qsizetype i = 0; i < mEntries.size(); ++i) {
            if (mEntries.at(i).foldedKey == folded)
                return i;
        }
        return -1;
    }

    QList<Entry> mEntries;
};
