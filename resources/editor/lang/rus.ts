<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>EditorFontDialog</name>
        <message>
            <source>Font family</source>
            <translation>Семейство шрифта</translation>
        </message>
        <message>
            <source>Font size</source>
            <translation>Размер шрифта</translation>
        </message>
    </context>
    <context>
        <name>FrameParamsDialog</name>
        <message>
            <source>Frame properties</source>
            <translation>Свойства фрейма</translation>
        </message>
        <message>
            <source>url</source>
            <translation>Адрес</translation>
        </message>
        <message>
            <source>Specify size</source>
            <translation>Указать размер</translation>
        </message>
        <message>
            <source>width</source>
            <translation>Ширина</translation>
        </message>
        <message>
            <source>height</source>
            <translation>Высота</translation>
        </message>
        <message>
            <source>px</source>
            <translation>пикс.</translation>
        </message>
        <message>
            <source>%</source>
            <translation>%</translation>
        </message>
        <message>
            <source>Direct width in pixels</source>
            <translation>Ширина в пикселях</translation>
        </message>
        <message>
            <source>Percents from page width</source>
            <translation>Процент от ширины страницы</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>Ок</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
        <message>
            <source>Enter url!</source>
            <translation>Введите адрес!</translation>
        </message>
        <message>
            <source>Url can't be empty</source>
            <translation>Адрес не может быть пустым</translation>
        </message>
    </context>
    <context>
        <name>EditorSimpleController</name>
        <message>
            <source>Select images</source>
            <translation>Выберите изображения</translation>
        </message>
        <message>
            <source>Qr code size</source>
            <translation>Размер QR-кода</translation>
        </message>
        <message>
            <source>size (px)</source>
            <translation>размер (пикс.)</translation>
        </message>
        <message>
            <source>cols</source>
            <translation>столбцы</translation>
        </message>
        <message>
            <source>rows</source>
            <translation>строки</translation>
        </message>
        <message>
            <source>Select text color</source>
            <translation>Выберите цвет текста</translation>
        </message>
    </context>
    <context>
        <name>EditorSimpleWidget</name>
        <message>
            <source>Paste</source>
            <translation>Вставить</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Копировать</translation>
        </message>
        <message>
            <source>Cut</source>
            <translation>Вырезать</translation>
        </message>
    </context>
    <context>
        <name>EditorController</name>
        <message>
            <source>Editing tools</source>
            <translation>Инструменты редактирования</translation>
        </message>
        <message>
            <source>Maps (screenshot and interactive)</source>
            <translation>Карты (снимок и интерактивная)</translation>
        </message>
        <message>
            <source>Iframe</source>
            <translation>Фрейм</translation>
        </message>
        <message>
            <source>Video player from link</source>
            <translation>Видеоплеер по ссылке</translation>
        </message>
        <message>
            <source>Audio player from link</source>
            <translation>Аудиоплеер по ссылке</translation>
        </message>
        <message>
            <source>Remove formatting</source>
            <translation>Убрать форматирование</translation>
        </message>
        <message>
            <source>Strike</source>
            <translation>Зачёркнутый</translation>
        </message>
        <message>
            <source>Named bookmark</source>
            <translation>Именованная закладка</translation>
        </message>
        <message>
            <source>Document navigation</source>
            <translation>Навигация по документу</translation>
        </message>
        <message>
            <source>Document slideshow</source>
            <translation>Слайд-шоу документа</translation>
        </message>
        <message>
            <source>Child documents</source>
            <translation>Дочерние документы</translation>
        </message>
        <message>
            <source>Copy link</source>
            <translation>Копировать ссылку</translation>
        </message>
        <message>
            <source>Make QR code</source>
            <translation>Создать QR-код</translation>
        </message>
        <message>
            <source>Show in tree</source>
            <translation>Показать в дереве</translation>
        </message>
        <message>
            <source>Add document</source>
            <translation>Добавить документ</translation>
        </message>
        <message>
            <source>Child multimedia documents</source>
            <translation>Дочерние мультимедийные документы</translation>
        </message>
        <message>
            <source>Take Screenshot</source>
            <translation>Сделать снимок</translation>
        </message>
        <message>
            <source>Insert object into note</source>
            <translation>Вставить объект в заметку</translation>
        </message>
        <message>
            <source>Objects inserting, editing and converting</source>
            <translation>Вставка, редактирование и преобразование объектов</translation>
        </message>
        <message>
            <source>Text styling</source>
            <translation>Оформление текста</translation>
        </message>
        <message>
            <source>Semantics markup</source>
            <translation>Смысловая разметка</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Закрыть</translation>
        </message>
        <message>
            <source>Are your sure?</source>
            <translation>Вы уверены?</translation>
        </message>
        <message>
            <source>Do you wan't to delete comment?</source>
            <translation>Удалить комментарий?</translation>
        </message>
        <message>
            <source>Select text color</source>
            <translation>Выбор цвета текста</translation>
        </message>
        <message>
            <source>cols</source>
            <translation>столбцы</translation>
        </message>
        <message>
            <source>rows</source>
            <translation>строки</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>Ок</translation>
        </message>
        <message>
            <source>Qr code size</source>
            <translation>Размер QR-кода</translation>
        </message>
        <message>
            <source>size (px)</source>
            <translation>размер (пикс.)</translation>
        </message>
        <message>
            <source>All images (</source>
            <translation>Все изображения (</translation>
        </message>
        <message>
            <source>Select images</source>
            <translation>Выбор изображений</translation>
        </message>
        <message>
            <source>Image file</source>
            <translation>Файл изображения</translation>
        </message>
        <message>
            <source>Images files(*.jpg *.jpeg)</source>
            <translation>Файлы изображений(*.jpg *.jpeg)</translation>
        </message>
        <message>
            <source>the picture could not be encoded</source>
            <translation>изображение не удалось закодировать</translation>
        </message>
        <message>
            <source>Save image</source>
            <translation>Сохранение изображения</translation>
        </message>
        <message>
            <source>Can't save the picture to %1: %2</source>
            <translation>Не удалось сохранить изображение в %1: %2</translation>
        </message>
        <message>
            <source>Picture %1 of %2</source>
            <translation>Изображение %1 из %2</translation>
        </message>
    </context>
    <context>
        <name>CommentsListWidget</name>
        <message>
            <source>Child documents</source>
            <translation>Дочерние документы</translation>
        </message>
    </context>
    <context>
        <name>NewCommentWidget</name>
        <message>
            <source>Create child document</source>
            <translation>Создание дочернего документа</translation>
        </message>
        <message>
            <source>Create empty document</source>
            <translation>Создать пустой документ</translation>
        </message>
        <message>
            <source>Create from special blocks</source>
            <translation>Создать из специальных блоков</translation>
        </message>
        <message>
            <source>Extract blocks with idea</source>
            <translation>Извлечь блоки с идеей</translation>
        </message>
        <message>
            <source>Create</source>
            <translation>Создать</translation>
        </message>
        <message>
            <source>Templates</source>
            <translation>Шаблоны</translation>
        </message>
        <message>
            <source>Create from template</source>
            <translation>Создать по шаблону</translation>
        </message>
    </context>
    <context>
        <name>QObject</name>
        <message>
            <source>Link to file</source>
            <translation>Ссылка на файл</translation>
        </message>
        <message>
            <source>Local file</source>
            <translation>Локальный файл</translation>
        </message>
        <message>
            <source>Link to local file (WARNING: will not work on other device!</source>
            <translation>Ссылка на локальный файл (ВНИМАНИЕ: не будет работать на другом устройстве!</translation>
        </message>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>Can&apos;t open file,check if file exists</source>
            <translation>Не удалось открыть файл, проверьте, существует ли он</translation>
        </message>
        <message>
            <source>Can&apos;t detect storage from link</source>
            <translation>Не удалось определить хранилище по ссылке</translation>
        </message>
        <message>
            <source>Can&apos;t find storage by id</source>
            <translation>Хранилище с таким идентификатором не найдено</translation>
        </message>
    </context>
    <context>
        <name>BrowserLinkSelector</name>
        <message>
            <source>Select link from web browser</source>
            <translation>Выбрать ссылку в веб-браузере</translation>
        </message>
        <message>
            <source>Web URL</source>
            <translation>Веб-адрес</translation>
        </message>
        <message>
            <source>Web browser</source>
            <translation>Веб-браузер</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Закрыть</translation>
        </message>
    </context>
</TS>
