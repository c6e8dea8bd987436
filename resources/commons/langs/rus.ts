<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>SearchLineEdit</name>
        <message>
            <source>Search</source>
            <translation>Поиск</translation>
        </message>
    </context>
    <context>
        <name>KeywordsEdit</name>
        <message>
            <source>Add keyword &lt;Insert&gt;</source>
            <translation>Добавить ключевое слово &lt;Insert&gt;</translation>
        </message>
        <message>
            <source>Remove keyword &lt;Delete&gt;</source>
            <translation>Удалить ключевое слово &lt;Delete&gt;</translation>
        </message>
    </context>
    <context>
        <name>ServiceFileSelectDialog</name>
        <message>
            <source>Ok</source>
            <translation>Ок</translation>
        </message>
        <message>
            <source>Add new from filesystem</source>
            <translation>Добавить новый из файловой системы</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>NewObjectDialog</name>
        <message>
            <source>New object</source>
            <translation>Новый объект</translation>
        </message>
        <message>
            <source>Documents</source>
            <translation>Документы</translation>
        </message>
        <message>
            <source>Categories</source>
            <translation>Категории</translation>
        </message>
        <message>
            <source>Add file from fs</source>
            <translation>Добавить файл с диска</translation>
        </message>
        <message>
            <source>Create file</source>
            <translation>Создать файл</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>CategorySelectDialog</name>
        <message>
            <source>Select caegories</source>
            <translation>Выбор категорий</translation>
        </message>
    </context>
    <context>
        <name>SingleObjectSelect</name>
        <message>
            <source>Files</source>
            <translation>Файлы</translation>
        </message>
    </context>
    <context>
        <name>HelpDialog</name>
        <message>
            <source>Help</source>
            <translation>Справка</translation>
        </message>
        <message>
            <source>Don't show again</source>
            <translation>Больше не показывать</translation>
        </message>
    </context>
    <context>
        <name>DocumentPropertiesDialog</name>
        <message>
            <source>Document properties</source>
            <translation>Свойства документа</translation>
        </message>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>Do you want to publish private document?</source>
            <translation>Опубликовать личный документ?</translation>
        </message>
    </context>
    <context>
        <name>DocumentPropertiesWidget</name>
        <message>
            <source>Title</source>
            <translation>Заголовок</translation>
        </message>
        <message>
            <source>Keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Edit as list</source>
            <translation>Изменить списком</translation>
        </message>
        <message>
            <source>Source</source>
            <translation>Источник</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Описание</translation>
        </message>
        <message>
            <source>Permissions</source>
            <translation>Доступ</translation>
        </message>
        <message>
            <source>Visible for me</source>
            <translation>Видно только мне</translation>
        </message>
        <message>
            <source>Visible for all</source>
            <translation>Видно всем</translation>
        </message>
        <message>
            <source>Dates</source>
            <translation>Даты</translation>
        </message>
        <message>
            <source>start date: </source>
            <translation>дата начала: </translation>
        </message>
        <message>
            <source>end date: </source>
            <translation>дата окончания: </translation>
        </message>
        <message>
            <source>Set from map</source>
            <translation>Указать на карте</translation>
        </message>
        <message>
            <source>Set manually</source>
            <translation>Ввести вручную</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Очистить</translation>
        </message>
        <message>
            <source>Map pos: </source>
            <translation>Положение на карте: </translation>
        </message>
        <message>
            <source>Map pos: not set</source>
            <translation>Положение на карте: не задано</translation>
        </message>
        <message>
            <source>Document structure template</source>
            <translation>Шаблон структуры документа</translation>
        </message>
        <message>
            <source>Sequence number</source>
            <translation>Порядковый номер</translation>
        </message>
        <message>
            <source>Document's language</source>
            <translation>Язык документа</translation>
        </message>
        <message>
            <source>Hashtags</source>
            <translation>Хэштеги</translation>
        </message>
        <message>
            <source>Don't sync</source>
            <translation>Не синхронизировать</translation>
        </message>
        <message>
            <source>Base properties</source>
            <translation>Основные свойства</translation>
        </message>
        <message>
            <source>Advanced properties</source>
            <translation>Дополнительные свойства</translation>
        </message>
        <message>
            <source>Create category</source>
            <translation>Создать категорию</translation>
        </message>
        <message>
            <source>Document will be saved to categories: </source>
            <translation>Документ будет сохранён в категории: </translation>
        </message>
        <message>
            <source>Edit keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>ОК</translation>
        </message>
    </context>
    <context>
        <name>CategoryPropertiesDialog</name>
        <message>
            <source>Category properties</source>
            <translation>Свойства категории</translation>
        </message>
    </context>
    <context>
        <name>CategoryPropertiesWidget</name>
        <message>
            <source>Title</source>
            <translation>Заголовок</translation>
        </message>
        <message>
            <source>Keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Hashtags</source>
            <translation>Хэштеги</translation>
        </message>
        <message>
            <source>Sequence number</source>
            <translation>Порядковый номер</translation>
        </message>
        <message>
            <source>Permissions</source>
            <translation>Доступ</translation>
        </message>
        <message>
            <source>Visible for me</source>
            <translation>Видно только мне</translation>
        </message>
        <message>
            <source>Visible for all</source>
            <translation>Видно всем</translation>
        </message>
        <message>
            <source>Create category</source>
            <translation>Создать категорию</translation>
        </message>
        <message>
            <source>Base properties</source>
            <translation>Основные свойства</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Описание</translation>
        </message>
    </context>
    <context>
        <name>CategoryDescriptionEditor</name>
        <message>
            <source>undo</source>
            <translation>отменить</translation>
        </message>
        <message>
            <source>redo</source>
            <translation>повторить</translation>
        </message>
        <message>
            <source>Help</source>
            <translation>Справка</translation>
        </message>
    </context>
    <context>
        <name>FilePropertiesWidget</name>
        <message>
            <source>File name</source>
            <translation>Имя файла</translation>
        </message>
        <message>
            <source>Keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Описание</translation>
        </message>
    </context>
    <context>
        <name>FilePropertiesDialog</name>
        <message>
            <source>File properties</source>
            <translation>Свойства файла</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Сохранить</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>AddLinkDialog</name>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>Empty url!</source>
            <translation>Пустая ссылка!</translation>
        </message>
        <message>
            <source>Invalid url entered</source>
            <translation>Введена неверная ссылка</translation>
        </message>
    </context>
    <context>
        <name>ObjectLinkSelector</name>
        <message>
            <source>Select link to object</source>
            <translation>Выбрать ссылку на объект</translation>
        </message>
        <message>
            <source>My object</source>
            <translation>Мой объект</translation>
        </message>
    </context>
    <context>
        <name>NewObjectLinkSelector</name>
        <message>
            <source>Create new object</source>
            <translation>Создать новый объект</translation>
        </message>
        <message>
            <source>Create object</source>
            <translation>Создать объект</translation>
        </message>
    </context>
    <context>
        <name>FileSystemTemplateSelectDialog</name>
        <message>
            <source>Select template</source>
            <translation>Выбор шаблона</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>FilesEditor</name>
        <message>
            <source>Add unlinked</source>
            <translation>Добавить непривязанный</translation>
        </message>
        <message>
            <source>Create file</source>
            <translation>Создать файл</translation>
        </message>
        <message>
            <source>Unlink</source>
            <translation>Отвязать</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Удалить</translation>
        </message>
        <message>
            <source>Rename</source>
            <translation>Переименовать</translation>
        </message>
    </context>
    <context>
        <name>ObjectsListController</name>
        <message>
            <source>2 panels</source>
            <translation>2 панели</translation>
        </message>
        <message>
            <source>Add to category</source>
            <translation>Добавить в категорию</translation>
        </message>
        <message>
            <source>Are you sure?</source>
            <translation>Вы уверены?</translation>
        </message>
        <message>
            <source>Collapse</source>
            <translation>Свернуть</translation>
        </message>
        <message>
            <source>Create child document</source>
            <translation>Создать дочерний документ</translation>
        </message>
        <message>
            <source>Create copy</source>
            <translation>Создать копию</translation>
        </message>
        <message>
            <source>Create object</source>
            <translation>Создать объект</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Удалить</translation>
        </message>
        <message>
            <source>Delete object</source>
            <translation>Удалить объект</translation>
        </message>
        <message>
            <source>Do you wan&apos;t to delete selected categories?</source>
            <translation>Удалить выбранные категории?</translation>
        </message>
        <message>
            <source>Do you wan&apos;t to delete selected documents/categories?</source>
            <translation>Удалить выбранные документы и категории?</translation>
        </message>
        <message>
            <source>Documents will be removed from all other categories! Move documents?</source>
            <translation>Документы будут удалены из всех остальных категорий! Переместить документы?</translation>
        </message>
        <message>
            <source>Download error: </source>
            <translation>Ошибка загрузки с сервера: </translation>
        </message>
        <message>
            <source>Download from server</source>
            <translation>Загрузить с сервера</translation>
        </message>
        <message>
            <source>Edit properties</source>
            <translation>Изменить свойства</translation>
        </message>
        <message>
            <source>Expand</source>
            <translation>Развернуть</translation>
        </message>
        <message>
            <source>Internal error: </source>
            <translation>Внутренняя ошибка: </translation>
        </message>
        <message>
            <source>Manage backups</source>
            <translation>Резервные копии</translation>
        </message>
        <message>
            <source>Manager error: </source>
            <translation>Ошибка хранилища: </translation>
        </message>
        <message>
            <source>Move to category</source>
            <translation>Переместить в категорию</translation>
        </message>
        <message>
            <source>My categories</source>
            <translation>Мои категории</translation>
        </message>
        <message>
            <source>New object</source>
            <translation>Новый объект</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Открыть</translation>
        </message>
        <message>
            <source>Open document in a new window</source>
            <translation>Открыть документ в новом окне</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Убрать</translation>
        </message>
        <message>
            <source>Remove from category</source>
            <translation>Убрать из категории</translation>
        </message>
        <message>
            <source>Search results; </source>
            <translation>Результаты поиска; </translation>
        </message>
        <message>
            <source>Search this document</source>
            <translation>Искать этот документ</translation>
        </message>
        <message>
            <source>Show in place</source>
            <translation>Показать на месте</translation>
        </message>
        <message>
            <source>Sort by</source>
            <translation>Сортировать по</translation>
        </message>
        <message>
            <source>Sure?</source>
            <translation>Уверены?</translation>
        </message>
        <message>
            <source>Upload error: </source>
            <translation>Ошибка выгрузки на сервер: </translation>
        </message>
        <message>
            <source>Upload to server</source>
            <translation>Выгрузить на сервер</translation>
        </message>
        <message>
            <source>View in browser</source>
            <translation>Открыть в браузере</translation>
        </message>
        <message>
            <source>View: </source>
            <translation>Вид: </translation>
        </message>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>assigned date</source>
            <translation>назначенной дате</translation>
        </message>
        <message>
            <source>assigned date inversed</source>
            <translation>назначенной дате, обратно</translation>
        </message>
        <message>
            <source>last created</source>
            <translation>последним созданным</translation>
        </message>
        <message>
            <source>last modified</source>
            <translation>последним изменённым</translation>
        </message>
        <message>
            <source>list</source>
            <translation>список</translation>
        </message>
        <message>
            <source>name</source>
            <translation>имени</translation>
        </message>
        <message>
            <source>name inversed</source>
            <translation>имени, обратно</translation>
        </message>
        <message>
            <source>priority</source>
            <translation>приоритету</translation>
        </message>
        <message>
            <source>simple 2 panels</source>
            <translation>простые 2 панели</translation>
        </message>
        <message>
            <source>simple list</source>
            <translation>простой список</translation>
        </message>
        <message>
            <source>simple tree</source>
            <translation>простое дерево</translation>
        </message>
        <message>
            <source>type</source>
            <translation>типу</translation>
        </message>
    </context>
    <context>
        <name>BrowserDialog</name>
        <message>
            <source>Browser dialog</source>
            <translation>Окно браузера</translation>
        </message>
    </context>
</TS>
