<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FileDownloadInstance</name>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>Ошибка загрузки!</translation>
    </message>
    <message>
        <source>Network error or target file accessing error</source>
        <translation>Ошибка сети или ошибка доступа к целевому файлу</translation>
    </message>
</context>
<context>
    <name>MultiTabWebView</name>
    <message>
        <source>Select all</source>
        <translation>Выделить всё</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>home page</source>
        <translation>домашняя страница</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
    <context>
        <name>QBrows::FileAttributesWidget</name>
        <message>
            <source>File attributes</source>
            <translation>Атрибуты файла</translation>
        </message>
        <message>
            <source>keywords</source>
            <translation>ключевые слова</translation>
        </message>
        <message>
            <source>description</source>
            <translation>описание</translation>
        </message>
    </context>
<!-- The bookmarks page and its dialogs. -->
<context>
    <name>QBrows::BookmarksWidget</name>
    <message>
        <source>Categories</source>
        <translation>Категории</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Закладки</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>New category</source>
        <translation>Новая категория</translation>
    </message>
    <message>
        <source>Delete category</source>
        <translation>Удалить категорию</translation>
    </message>
    <message>
        <source>New bookmark</source>
        <translation>Новая закладка</translation>
    </message>
    <message>
        <source>Delete bookmark</source>
        <translation>Удалить закладку</translation>
    </message>
    <message>
        <source>Edit bookmark</source>
        <translation>Изменить закладку</translation>
    </message>
</context>
<context>
    <name>QBrows::AddBookmarkDialog</name>
    <message>
        <source>Add link to bookmarks</source>
        <translation>Добавить ссылку в закладки</translation>
    </message>
    <message>
        <source>title</source>
        <translation>заголовок</translation>
    </message>
    <message>
        <source>address</source>
        <translation>адрес</translation>
    </message>
    <message>
        <source>tags</source>
        <translation>метки</translation>
    </message>
    <message>
        <source>description</source>
        <translation>описание</translation>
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
        <source>Invalid title or address</source>
        <translation>Неверный заголовок или адрес</translation>
    </message>
    <message>
        <source>title and address can't be empty</source>
        <translation>заголовок и адрес не могут быть пустыми</translation>
    </message>
</context>
<context>
    <name>QBrows::AddCategoryDialog</name>
    <message>
        <source>Add category</source>
        <translation>Добавить категорию</translation>
    </message>
    <message>
        <source>title</source>
        <translation>заголовок</translation>
    </message>
    <message>
        <source>description</source>
        <translation>описание</translation>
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
        <source>Invalid title</source>
        <translation>Неверный заголовок</translation>
    </message>
    <message>
        <source>title can't be empty</source>
        <translation>заголовок не может быть пустым</translation>
    </message>
</context>
<context>
    <name>QBrows::AddUrlToBookmarksDialog</name>
    <message>
        <source>Add bookmark</source>
        <translation>Добавить закладку</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Категории</translation>
    </message>
    <message>
        <source>New category</source>
        <translation>Новая категория</translation>
    </message>
</context>

    <context>
        <name>QBrows::FSBrowser</name>
        <message>
            <source>Icons view</source>
            <translation>Значки</translation>
        </message>
        <message>
            <source>List view</source>
            <translation>Список</translation>
        </message>
        <message>
            <source>Show hidden</source>
            <translation>Показывать скрытые</translation>
        </message>
        <message>
            <source>Rename</source>
            <translation>Переименовать</translation>
        </message>
        <message>
            <source>Cut</source>
            <translation>Вырезать</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Копировать</translation>
        </message>
        <message>
            <source>Paste</source>
            <translation>Вставить</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Удалить</translation>
        </message>
        <message>
            <source>New directory</source>
            <translation>Новая папка</translation>
        </message>
        <message>
            <source>Add tab</source>
            <translation>Новая вкладка</translation>
        </message>
        <message>
            <source>Create</source>
            <translation>Создать</translation>
        </message>
        <message>
            <source>Open storage</source>
            <translation>Открыть хранилище</translation>
        </message>
        <message>
            <source>Open device</source>
            <translation>Открыть устройство</translation>
        </message>
        <message>
            <source>Current storage: </source>
            <translation>Текущее хранилище: </translation>
        </message>
        <message>
            <source>No current storage</source>
            <translation>Нет текущего хранилища</translation>
        </message>
        <message>
            <source>Enter item(s) name</source>
            <translation>Введите имя объекта(ов)</translation>
        </message>
        <message>
            <source>name</source>
            <translation>имя</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Ошибка</translation>
        </message>
        <message>
            <source>Invalid file name</source>
            <translation>Недопустимое имя файла</translation>
        </message>
        <message>
            <source>Can't rename group of files to one, enter '#' character when renaming</source>
            <translation>Нельзя дать группе файлов одно имя, введите символ '#' при переименовании</translation>
        </message>
        <message>
            <source>Delete files/dirs?</source>
            <translation>Удалить файлы/папки?</translation>
        </message>
        <message>
            <source>Are you sure to delete %1 items</source>
            <translation>Вы уверены, что хотите удалить объектов: %1</translation>
        </message>
        <message>
            <source>Can't copy a folder into itself</source>
            <translation>Нельзя скопировать папку в саму себя</translation>
        </message>
        <message>
            <source>The items could not be moved whole; the originals were kept</source>
            <translation>Объекты не удалось переместить целиком; оригиналы сохранены</translation>
        </message>
        <message>
            <source>Copying...</source>
            <translation>Копирование...</translation>
        </message>
        <message>
            <source>Abort</source>
            <translation>Прервать</translation>
        </message>
    </context>
</TS>
