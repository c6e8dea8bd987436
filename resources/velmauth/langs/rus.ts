<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AuthDialog</name>
    <message>
        <source>Authentication</source>
        <translation>Аутентификация</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Setup proxy</source>
        <translation>Настроить прокси</translation>
    </message>
    <message>
        <source>Network users</source>
        <translation>Сетевые пользователи</translation>
    </message>
    <message>
        <source>Local users</source>
        <translation>Локальные пользователи</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Запомнить пароль</translation>
    </message>
    <message>
        <source>Login automaticaly</source>
        <translation>Входить автоматически</translation>
    </message>
    <message>
        <source>Create user</source>
        <translation>Создать пользователя</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Регистрация</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Ошибка!</translation>
    </message>
    <message>
        <source>Login can't be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>Wrong password</source>
        <translation>Неверный пароль</translation>
    </message>
    <message>
        <source>Too short password</source>
        <translation>Слишком короткий пароль</translation>
    </message>
    <message>
        <source>User already exists</source>
        <translation>Пользователь уже существует</translation>
    </message>
    <message>
        <source>login (title)</source>
        <translation>Название (имя пользователя)</translation>
    </message>
    <message>
        <source>Proxy configuration</source>
        <translation>Настройка прокси</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>ProxyConfigWidget</name>
    <message>
        <source>No proxy</source>
        <translation>Без прокси</translation>
    </message>
    <message>
        <source>Use system proxy</source>
        <translation>Системный прокси</translation>
    </message>
    <message>
        <source>Use manual proxy config</source>
        <translation>Ручная настройка прокси</translation>
    </message>
    <message>
        <source>http proxy</source>
        <translation>HTTP-прокси</translation>
    </message>
    <message>
        <source>socks5 proxy</source>
        <translation>SOCKS5-прокси</translation>
    </message>
    <message>
        <source>proxy host</source>
        <translation>Адрес прокси</translation>
    </message>
    <message>
        <source>proxy port</source>
        <translation>Порт прокси</translation>
    </message>
    <message>
        <source>user</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Сохранить изменения</translation>
    </message>
</context>
<context>
    <name>UserSelectWidget</name>
    <message>
        <source>Error!</source>
        <translation>Ошибка!</translation>
    </message>
</context>
</TS>
