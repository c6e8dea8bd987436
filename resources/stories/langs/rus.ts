<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DocFragmentsController</name>
    <message>
        <source>Remove selected quotes</source>
        <translation>Удалить выбранные цитаты</translation>
    </message>
    <message>
        <source>Move selected quotes</source>
        <translation>Переместить выбранные цитаты</translation>
    </message>
    <message>
        <source>Separeted editor</source>
        <translation>Отдельный редактор</translation>
    </message>
    <message>
        <source>Add new quote</source>
        <translation>Добавить цитату</translation>
    </message>
    <message>
        <source>Save to document</source>
        <translation>Сохранить в документ</translation>
    </message>
    <message>
        <source>warning!</source>
        <translation>внимание!</translation>
    </message>
    <message>
        <source>can't add document: </source>
        <translation>не удалось добавить документ: </translation>
    </message>
    <message>
        <source>can't set document data: </source>
        <translation>не удалось записать данные документа: </translation>
    </message>
    <message>
        <source>Category title</source>
        <translation>Название категории</translation>
    </message>
    <message>
        <source>title</source>
        <translation>название</translation>
    </message>
    <message>
        <source>Sure?</source>
        <translation>Уверены?</translation>
    </message>
    <message>
        <source>Remove category?</source>
        <translation>Удалить категорию?</translation>
    </message>
    <message>
        <source>Deleted quote?</source>
        <translation>Удалить цитату?</translation>
    </message>
    <message>
        <source>Deleted quotes?</source>
        <translation>Удалить цитаты?</translation>
    </message>
</context>
<context>
    <name>DocFragmentsPaster</name>
    <message>
        <source>Insert and keep</source>
        <translation>Вставить и оставить</translation>
    </message>
    <message>
        <source>Insert and remove</source>
        <translation>Вставить и удалить</translation>
    </message>
</context>
<context>
    <name>AdDialog</name>
    <message>
        <source>Insert code</source>
        <translation>Вставить код</translation>
    </message>
    <message>
        <source>Save code as image</source>
        <translation>Сохранить код как изображение</translation>
    </message>
    <message>
        <source>Print ad</source>
        <translation>Печатать объявление</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Qr code size</source>
        <translation>Размер QR-кода</translation>
    </message>
    <message>
        <source>Size (% from page width)</source>
        <translation>Размер (% от ширины страницы)</translation>
    </message>
    <message>
        <source>Can&apos;t write the file: </source>
        <translation>Не удалось записать файл: </translation>
    </message>
</context>
<context>
    <name>StoriesController</name>
    <message>
        <source>Create advertisment</source>
        <translation>Создать объявление</translation>
    </message>
    <message>
        <source>Edit properties</source>
        <translation>Изменить свойства</translation>
    </message>
    <message>
        <source>warning!</source>
        <translation>внимание!</translation>
    </message>
    <message>
        <source>can&apos;t add document: </source>
        <translation>не удалось добавить документ: </translation>
    </message>
    <message>
        <source>can&apos;t set document data: </source>
        <translation>не удалось записать содержимое документа: </translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Ошибка!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Can&apos;t create link (and qr code) for local note</source>
        <translation>Нельзя создать ссылку (и QR-код) для локальной заметки</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Photo history is</source>
        <translation>Фотоистория — это</translation>
    </message>
    <message>
        <source>a help of a general nature, a historical note, a small article...</source>
        <translation>справка общего характера, историческая заметка, небольшая статья...</translation>
    </message>
    <message>
        <source>Photo history is devoted</source>
        <translation>Фотоистория посвящена</translation>
    </message>
    <message>
        <source>to the impressions of the events or places, memories</source>
        <translation>впечатлениям от событий или мест, воспоминаниям</translation>
    </message>
    <message>
        <source>Photo history describes the geographic objects</source>
        <translation>Фотоистория описывает географические объекты</translation>
    </message>
    <message>
        <source>populated locality</source>
        <translation>населённый пункт</translation>
    </message>
    <message>
        <source>memorial</source>
        <translation>памятник</translation>
    </message>
    <message>
        <source>store, mall, market, pharmacy...</source>
        <translation>магазин, торговый центр, рынок, аптека...</translation>
    </message>
    <message>
        <source>cafe, restaurant, bar...</source>
        <translation>кафе, ресторан, бар...</translation>
    </message>
    <message>
        <source>cinema, theater, circus, museum, exhibition, zoo</source>
        <translation>кино, театр, цирк, музей, выставка, зоопарк</translation>
    </message>
    <message>
        <source>disco, night club, bowling...</source>
        <translation>дискотека, ночной клуб, боулинг...</translation>
    </message>
    <message>
        <source>sports facilities, beauty salon, sauna...</source>
        <translation>спортивные сооружения, салон красоты, сауна...</translation>
    </message>
    <message>
        <source>hotel, camping, hostel...</source>
        <translation>гостиница, кемпинг, хостел...</translation>
    </message>
    <message>
        <source>beach, pool, water park, diving center...</source>
        <translation>пляж, бассейн, аквапарк, дайвинг-центр...</translation>
    </message>
    <message>
        <source>natural object</source>
        <translation>природный объект</translation>
    </message>
    <message>
        <source>panorama, a beautiful object...</source>
        <translation>панорама, красивый объект...</translation>
    </message>
    <message>
        <source>transport object: train station, airport, port</source>
        <translation>транспортный объект: вокзал, аэропорт, порт</translation>
    </message>
    <message>
        <source>house</source>
        <translation>дом</translation>
    </message>
    <message>
        <source>business object, administrative facilities, medical facilities, educational facilities</source>
        <translation>деловой объект, административные, медицинские, учебные учреждения</translation>
    </message>
    <message>
        <source>religious object</source>
        <translation>религиозный объект</translation>
    </message>
</context>
</TS>
